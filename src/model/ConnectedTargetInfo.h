// SPDX-License-Identifier: GPL-3.0-or-later
// ConnectedTargetInfo: the one connection record.
//
// Everything known about the connected device and its update lives here;
// services read their inputs from named fields and write results back.
// Every getter and setter is atomic on its own (text, buffer and list
// fields under a per-field lock, numbers and flags as atomics); no lock
// spans several fields. Getters are named like the fields, setters are
// "set" + the field name with its first letter upper-cased.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "model/Values.h"

namespace zpx {

// The record's fields in declaration order: F(kind, name, setter, initial value).
#define ZPX_CONNECTED_TARGET_INFO_FIELDS(F)                                                           \
  F(Text, ConnectedDevice_Name, setConnectedDevice_Name, Text{""})                                   \
  F(Text, ConnectedDevice_Name_forVerify, setConnectedDevice_Name_forVerify, Text{""})               \
  F(Text, ConnectedDevice_KewordForWebAcess, setConnectedDevice_KewordForWebAcess, Text{""})         \
  F(Text, ConnectedDevice_Version_GPS_Current, setConnectedDevice_Version_GPS_Current, Text{""})     \
  F(Text, ConnectedDevice_Version_GPS_Update, setConnectedDevice_Version_GPS_Update, Text{""})       \
  F(Text, ConnectedDevice_Version_RD_Current, setConnectedDevice_Version_RD_Current, Text{""})       \
  F(Text, ConnectedDevice_Version_RD_Update, setConnectedDevice_Version_RD_Update, Text{""})         \
  F(Text, ConnectedDevice_EditionType, setConnectedDevice_EditionType, Text{""})                     \
  F(Flag, ConnectedDevice_EditionEnable, setConnectedDevice_EditionEnable, false)                    \
  F(Text, ConnectedDevice_Version_GPS_Current_detail, setConnectedDevice_Version_GPS_Current_detail, Text{""}) \
  F(Text, ConnectedDevice_Version_GPS_Update_detail, setConnectedDevice_Version_GPS_Update_detail, Text{""})   \
  F(Text, ConnectedDevice_Version_RD_Current_detail, setConnectedDevice_Version_RD_Current_detail, Text{""})   \
  F(Text, ConnectedDevice_Version_RD_Update_detail, setConnectedDevice_Version_RD_Update_detail, Text{""})     \
  F(Flag, ConnectedDevice_Enable_GPS_Firmware, setConnectedDevice_Enable_GPS_Firmware, false)        \
  F(Flag, ConnectedDevice_Enable_RD_Firmware, setConnectedDevice_Enable_RD_Firmware, false)          \
  F(Flag, ConnectedDevice_Enable_AUDIO_Firmware, setConnectedDevice_Enable_AUDIO_Firmware, false)    \
  F(Flag, ConnectedDevice_Enable_IMAGE_Firmware, setConnectedDevice_Enable_IMAGE_Firmware, false)    \
  F(Flag, ConnectedDevice_Enable_DATABASE_Firmware, setConnectedDevice_Enable_DATABASE_Firmware, false) \
  F(Text, Download_Firmware_GPS_wAdd, setDownload_Firmware_GPS_wAdd, Text{""})                       \
  F(Text, Download_Firmware_RD_wAdd, setDownload_Firmware_RD_wAdd, Text{""})                         \
  F(Text, Download_Firmware_AUDIO_wAdd, setDownload_Firmware_AUDIO_wAdd, Text{""})                   \
  F(Text, Download_Firmware_IMAGE_wAdd, setDownload_Firmware_IMAGE_wAdd, Text{""})                   \
  F(Text, Download_Firmware_DATABASE_wAdd, setDownload_Firmware_DATABASE_wAdd, Text{""})             \
  F(Buffer, Download_Firmware_GPS, setDownload_Firmware_GPS, nullptr)                                \
  F(Buffer, Download_Firmware_RD, setDownload_Firmware_RD, nullptr)                                  \
  F(Buffer, Download_Firmware_AUDIO, setDownload_Firmware_AUDIO, nullptr)                            \
  F(Buffer, Download_Firmware_IMAGE, setDownload_Firmware_IMAGE, nullptr)                            \
  F(Buffer, Download_Firmware_DATABASE, setDownload_Firmware_DATABASE, nullptr)                      \
  F(Buffer, Download_Firmware_DATABASE_NoStrelka, setDownload_Firmware_DATABASE_NoStrelka, nullptr)  \
  F(U32, Info_DataBase_Count, setInfo_DataBase_Count, 0)                                             \
  F(U32, Info_DataBase_Count_NoStrelka, setInfo_DataBase_Count_NoStrelka, 0)                         \
  F(U32, Info_GPS_App_StartAddress, setInfo_GPS_App_StartAddress, 0)                                 \
  F(U32, Info_GPS_App_EndAddress, setInfo_GPS_App_EndAddress, 0)                                     \
  F(U32, Info_GPS_App_PageSize, setInfo_GPS_App_PageSize, 0)                                         \
  F(U32, Info_GPS_Binary_Cut_StartAddress, setInfo_GPS_Binary_Cut_StartAddress, 0)                   \
  F(U32, Info_GPS_Binary_Cut_EndAddress, setInfo_GPS_Binary_Cut_EndAddress, 0)                       \
  F(U32, Info_RD_App_StartAddress, setInfo_RD_App_StartAddress, 0)                                   \
  F(U32, Info_RD_App_EndAddress, setInfo_RD_App_EndAddress, 0)                                       \
  F(U32, Info_RD_App_PageSize, setInfo_RD_App_PageSize, 0)                                           \
  F(U32, Info_RD_Binary_Cut_StartAddress, setInfo_RD_Binary_Cut_StartAddress, 0)                     \
  F(U32, Info_RD_Binary_Cut_EndAddress, setInfo_RD_Binary_Cut_EndAddress, 0)                         \
  F(U32, Info_Audio_SaveAddress, setInfo_Audio_SaveAddress, 0)                                       \
  F(U32, Info_Audio_PageSize, setInfo_Audio_PageSize, 0)                                             \
  F(U32, Info_Audio_SaveLocation, setInfo_Audio_SaveLocation, 0)                                     \
  F(U32, Info_Image_SaveAddress, setInfo_Image_SaveAddress, 0)                                       \
  F(U32, Info_Image_PageSize, setInfo_Image_PageSize, 0)                                             \
  F(U32, Info_Image_SaveLocation, setInfo_Image_SaveLocation, 0)                                     \
  F(U32, Info_DataBase_SaveAddress, setInfo_DataBase_SaveAddress, 0)                                 \
  F(U32, Info_DataBase_PageSize, setInfo_DataBase_PageSize, 0)                                       \
  F(U32, Info_DataBase_SaveLocation, setInfo_DataBase_SaveLocation, 0)                               \
  F(U32, Info_DataBase_SaveCountAddress, setInfo_DataBase_SaveCountAddress, 0)                       \
  F(Text, Info_strDate, setInfo_strDate, Text{""})                                                   \
  F(Text, Info_strDate_Dongle, setInfo_strDate_Dongle, std::nullopt)                                 \
  F(U32, Info_VerifyBlock_GPS_Address, setInfo_VerifyBlock_GPS_Address, 0)                           \
  F(U32, Info_VerifyBlock_RD_Address, setInfo_VerifyBlock_RD_Address, 0)                             \
  F(Text, VerifyBlock_GPS_UpdateData, setVerifyBlock_GPS_UpdateData, std::nullopt)                   \
  F(Text, VerifyBlock_RD_UpdateData, setVerifyBlock_RD_UpdateData, std::nullopt)                     \
  F(U32, Info_T_key_number, setInfo_T_key_number, 9)                                                 \
  F(List, Info_T_Key, setInfo_T_Key, placeholderKey())                                               \
  F(U32, UpdateType, setUpdateType, 0)                                                               \
  F(Text, ErrorMessage, setErrorMessage, Text{"Not Error"})                                          \
  F(Text, SsId, setSsId, Text{""})                                                                   \
  F(List, Country_Name, setCountry_Name, nullptr)                                                    \
  F(List, Country_SpeedCam_Num, setCountry_SpeedCam_Num, nullptr)                                    \
  F(List, Country_Strelka_Num, setCountry_Strelka_Num, nullptr)                                      \
  F(U32, Country_Total_Num, setCountry_Total_Num, 0)                                                 \
  F(List, Country_Checked, setCountry_Checked, nullptr)                                              \
  F(Flag, isExcludeStrelka, setIsExcludeStrelka, false)                                              \
  F(Flag, isExcludeFake, setIsExcludeFake, false)                                                    \
  F(Flag, isIncludeStar, setIsIncludeStar, false)                                                    \
  F(List, Country_Fake_Num, setCountry_Fake_Num, nullptr)

namespace record_detail {

// A value that is read and replaced whole under its own lock.
template <class T>
class Locked {
 public:
  // Takes the initial value by value and moves it in, so each field's initial expression from the
  // list (Text{""}, nullptr, placeholderKey()) is evaluated once when the record is built.
  explicit Locked(T initial) : value_(std::move(initial)) {}
  // Returns a copy taken under the lock, so a reader sees either the whole old or the whole new
  // value of this one field; two getters in a row may still see values left by different setters,
  // as no lock spans fields.
  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  // The parameter is by value so callers can move into it; destroying the swapped-out old value
  // after the lock is gone keeps the release of a large buffer or list from blocking other readers
  // and writers of this field.
  void set(T value) {
    std::lock_guard lock(mutex_);
    std::swap(value_, value);  // the old value is released outside the lock
  }

 private:
  // mutable so the const get() can lock; with one mutex per field, setters of different fields
  // never wait for each other.
  mutable std::mutex mutex_;
  T value_;
};

// Numbers and flags skip the mutex: an acquire load pairs with a release store, so whatever a
// thread wrote before a setter is visible to a thread whose getter reads that new value.
template <class T>
class Atomic {
 public:
  // The atomic is initialized directly from the value; it cannot be copied or moved afterwards,
  // which, with the mutexes in Locked, is also why the record cannot be copied.
  explicit Atomic(T initial) : value_(initial) {}
  T get() const { return value_.load(std::memory_order_acquire); }
  // Each store replaces the value whole; a getter followed by a setter, as in raising a count, is
  // two separate steps between which another thread's set can land.
  void set(T value) { value_.store(value, std::memory_order_release); }

 private:
  std::atomic<T> value_;
};

using TextValue = Text;
using BufferValue = ByteBuffer;
using ListValue = List;
using U32Value = std::uint32_t;
using FlagValue = bool;
using TextField = Locked<Text>;
using BufferField = Locked<ByteBuffer>;
using ListField = Locked<List>;
using U32Field = Atomic<std::uint32_t>;
using FlagField = Atomic<bool>;

}  // namespace record_detail

// Storage and accessors are both generated from ZPX_CONNECTED_TARGET_INFO_FIELDS, so a field added
// to the list gets its member, getter and setter at once; fieldNames() then also needs its array
// size of 71 raised to match.
class ConnectedTargetInfo {
 public:
  // Runs each field's initializer from the list: empty texts, null buffers and lists, zeros and
  // false, except ErrorMessage "Not Error", Info_T_key_number 9, Info_T_Key the placeholder key,
  // and no value at all for Info_strDate_Dongle and both VerifyBlock update data texts.
  ConnectedTargetInfo() = default;
  // Copying is deleted, so services share the one record by reference, as ConnectedTargetInit's
  // methods take it.
  ConnectedTargetInfo(const ConnectedTargetInfo&) = delete;
  ConnectedTargetInfo& operator=(const ConnectedTargetInfo&) = delete;

  // The key before identification: nine "n" placeholders, which no scramble accepts.
  static List placeholderKey();

  // The field names in declaration order.
  static const std::array<std::string_view, 71>& fieldNames();

// For F(U32, UpdateType, setUpdateType, 0) this yields std::uint32_t UpdateType() const and void
// setUpdateType(std::uint32_t); the Kind token picks the value type through the record_detail
// aliases, so only the five kinds Text, Buffer, List, U32 and Flag compile.
#define ZPX_RECORD_ACCESSORS(Kind, Name, Setter, Initial)                                  \
  record_detail::Kind##Value Name() const { return Name##_.get(); }                       \
  void Setter(record_detail::Kind##Value value) { Name##_.set(std::move(value)); }
  // Setter names come from the list as written, not derived from the field name, so the naming
  // rule holds only as far as the list keeps it, as with isExcludeStrelka and setIsExcludeStrelka.
  ZPX_CONNECTED_TARGET_INFO_FIELDS(ZPX_RECORD_ACCESSORS)
#undef ZPX_RECORD_ACCESSORS

 private:
// Each field becomes a member with a trailing underscore, since the getter already takes the plain
// name; Kind##Field picks Locked or Atomic, and brace-initialization passes the list's initial
// value to the explicit constructor.
#define ZPX_RECORD_STORAGE(Kind, Name, Setter, Initial) record_detail::Kind##Field Name##_{Initial};
  // Members are constructed in list order, so placeholderKey() runs while Info_T_Key_ is built,
  // after Info_T_key_number_ already holds 9.
  ZPX_CONNECTED_TARGET_INFO_FIELDS(ZPX_RECORD_STORAGE)
#undef ZPX_RECORD_STORAGE
};

}  // namespace zpx
