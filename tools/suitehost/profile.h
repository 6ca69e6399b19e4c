// The sign-on values the host puts into a new session before it starts the module.
//
// A profile is an INI file:
//
//   [signon]
//   user_id = DEMO                 USER_ID
//   password = yes                 USER_PASSWORD: only whether the user signed on with one
//   security_level = 01            USER_SLEVEL
//   action_officer = RM01          USER_AONO
//   database_dir = data            DATABASEDIR
//   database_prefix = dmo          DB_PREFIX
//   database_name = DEMO           DATABASENAME
//   trace = N                      VELWIN_TRACE
//   engine = O                     DB_ENGINE
//   product_stamp = VELWIN         STAMP_EXENAME
//   form_pos_x = 1200              FormPosX (2-byte integer, twips)
//   form_pos_y = 900               FormPosY
//   [values]
//   ANY_NAME = text                written as it stands (VELWIN_PATH, STAMP_LICENCEE, ...)
//
// A key left out is not written, so a profile can leave out what a start-up test needs missing.
// The password itself is never kept: a "password" other than no/false/0/empty only marks the
// value present, and the store receives a placeholder.
#pragma once

#include <string>
#include <vector>

namespace suitehost {

struct SignOnValue {
    std::string name;   // the shared value's name
    std::string bytes;  // exactly what is stored
    std::string shown;  // how the host prints it; never the password
};

// The demo sign-on of ./dev run.
std::vector<SignOnValue> DemoProfile();
// Reads a profile file into `values`, replacing values of the same name. False with `error`
// set when the file cannot be read or a value is malformed.
bool LoadProfile(const std::string& path, std::vector<SignOnValue>& values, std::string& error);

}  // namespace suitehost
