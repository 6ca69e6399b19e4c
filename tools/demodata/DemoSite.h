// The demo records office as the suite signs its users on: who they are and where their records
// live. The suite host's demo profile carries the same values.
#pragma once

namespace demodata {

// The signed-on demo user: a records manager with every right of this module.
inline constexpr char kUserId[] = "DEMO";
inline constexpr char kSecurityLevel[] = "01";  // CODE type "L"
inline constexpr char kActionOfficer[] = "RM01";

// A records clerk who shares the picking-list table: the demo user never sees his entries.
inline constexpr char kClerkUserId[] = "RCLERK";
inline constexpr char kClerkSecurityLevel[] = "02";
inline constexpr char kClerkActionOfficer[] = "RC01";

// An enquiry-only level: it may not run this module.
inline constexpr char kEnquirySecurityLevel[] = "09";

// The user's records database. The prefix keeps to three characters: the store hands prefixes
// back cut to three, and every directory switch restores what it got.
inline constexpr char kDatabaseName[] = "DEMO";
inline constexpr char kDatabaseDir[] = "data";
inline constexpr char kDbPrefix[] = "dmo";

// The suite's standard data set: boxes, spaces, users, databases, security groups.
inline constexpr char kStandardDir[] = "data";
inline constexpr char kStandardPrefix[] = "std";

// Number masks of "C00": "ADM/2016/0042" and "2016/00457".
inline constexpr char kFileNumberMask[] = "AAA/YYYY/9999";
inline constexpr char kDocNumberMask[] = "YYYY/99999";

}  // namespace demodata
