// SPDX-License-Identifier: GPL-3.0-or-later
// DataBase: one camera record of the speed-camera database.
#pragma once

#include <string>

#include "model/Values.h"

namespace zpx {

class DataBase {
 public:
  // Camera type: 0 is a Strelka camera, 9 a Fake camera.
  double parsing_camera = 0;
  double parsing_lat = 0;
  double parsing_lng = 0;
  double parsing_direction = 0;
  double parsing_speed = 0;
  double parsing_autodoria = 0;
  // Country name as spelled in the country list; absent in a new record.
  Text parsing_country;
};

}  // namespace zpx
