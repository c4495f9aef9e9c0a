// SPDX-License-Identifier: GPL-3.0-or-later
// TimeLeft against a hand-made plan and a clock the test moves: the plan's
// seconds before any page, then the plan's remainder scaled by how long the
// pages so far really took.
#include <gtest/gtest.h>

#include "app/core/TimeLeft.h"
#include "model/DeviceFamily.h"

namespace zpx {
namespace {

// Two components: RD, 10 pages of memory code 1 (0.3 s each), and the
// database, 4 pages of memory code 3 behind the dongle lead-in (0.14 s each);
// each with its 1.0 s after it.
UpdatePlan twoComponentPlan() {
  UpdatePlan plan;
  for (int k = 0; k < kComponentCount; ++k) {
    ComponentPlan c;
    c.component = static_cast<Component>(k);
    plan.components.push_back(c);
  }
  ComponentPlan& rd = plan.components[0];
  rd.runs = rd.writes = true;
  rd.memoryCode = 1;
  rd.pages = 10;
  rd.pauseSeconds = 10 * 2 * family::pause::kMainMemory + family::pause::kAfterComponent;  // 4.0
  ComponentPlan& db = plan.components[2];
  db.runs = db.writes = true;
  db.memoryCode = 3;
  db.dongleWriter = true;
  db.pages = 4;
  db.pauseSeconds = family::pause::kPage + family::pause::kLeadIn + 4 * 2 * family::pause::kPage +
                    family::pause::kAfterComponent;  // 0.77 + 0.56 + 1.0 = 2.33
  return plan;
}

TEST(TimeLeft, FollowsThePlanAtItsPaceAndScalesByTheMeasuredPace) {
  const UpdatePlan plan = twoComponentPlan();
  const double total = plan.estimatedSeconds();
  ASSERT_NEAR(total, 6.33, 1e-9);

  struct Case {
    const char* what;
    double pace;  // real seconds per planned second
  };
  for (const Case c : {Case{"as planned", 1.0}, Case{"twice as fast", 0.5}, Case{"three times slower", 3.0},
                       Case{"no time at all", 0.0}}) {
    SCOPED_TRACE(c.what);
    double now = 100;  // any origin
    TimeLeft left(plan, [&] { return now; });
    left.start();
    // Nothing done yet: the plan alone, whatever the clock says.
    now += 7;
    EXPECT_NEAR(left.secondsLeft(), total, 1e-9);
    now = 100;

    left.componentStarted(Component::Rd);
    double planned = 0;
    for (int page = 1; page <= 10; ++page) {
      planned += 2 * family::pause::kMainMemory;
      now = 100 + c.pace * planned;
      EXPECT_NEAR(left.pageDone(), c.pace * (total - planned), 1e-9) << "RD page " << page;
    }
    planned += family::pause::kAfterComponent;
    now = 100 + c.pace * planned;
    EXPECT_NEAR(left.componentFinished(), c.pace * (total - 4.0), 1e-9);

    // The first page of the database counts the lead-in before it as done.
    left.componentStarted(Component::Database);
    planned += family::pause::kPage + family::pause::kLeadIn + 2 * family::pause::kPage;
    now = 100 + c.pace * planned;
    EXPECT_NEAR(left.pageDone(), c.pace * (total - planned), 1e-9);
    for (int page = 2; page <= 4; ++page) left.pageDone();
    now = 100 + c.pace * (total - 1.0);
    EXPECT_NEAR(left.secondsLeft(), c.pace * 1.0, 1e-9);  // only the pause after the last component
    now = 100 + c.pace * total;
    EXPECT_NEAR(left.componentFinished(), 0.0, 1e-9);
  }
}

TEST(TimeLeft, ExtraPagesAndAMissingClockStayWithinThePlan) {
  const UpdatePlan plan = twoComponentPlan();
  // No clock: the planned remainder, never negative however many pages come.
  TimeLeft unclocked(plan, nullptr);
  unclocked.start();
  unclocked.componentStarted(Component::Rd);
  for (int page = 0; page < 50; ++page) unclocked.pageDone();
  EXPECT_NEAR(unclocked.secondsLeft(), plan.estimatedSeconds() - 3.0, 1e-9);  // RD's pages at most
  EXPECT_NEAR(unclocked.componentFinished(), 2.33, 1e-9);

  // A clock that runs backwards gives no negative time.
  double now = 10;
  TimeLeft backwards(plan, [&] { return now; });
  backwards.start();
  backwards.componentStarted(Component::Rd);
  now = 5;
  EXPECT_GE(backwards.pageDone(), 0.0);

  // An empty plan has nothing left.
  TimeLeft empty(UpdatePlan{}, [&] { return now; });
  empty.start();
  EXPECT_EQ(empty.secondsLeft(), 0.0);
}

}  // namespace
}  // namespace zpx
