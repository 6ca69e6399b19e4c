// What the record access layer tells: trace lines, and the one message it shows the user (the
// codec's "not initialised"). This layer has no windows: the session layer routes the message to
// a traced message box at start-up (General::RouteRecordMessages); until then it is traced only.
#pragma once

#include <functional>
#include <string>

namespace Vb_io {

// One trace line on `channel` (6 message boxes, 8 everything else), to the record store's trace
// facility, which writes it only once start-up has switched tracing on; or to the sink in force.
void Trace(int channel, const std::string& text);

// Where trace lines go: (channel, text). Empty puts back the record store's trace facility.
// Returns the sink that was in force. For tests.
using TraceSink = std::function<void(int channel, const std::string& text)>;
TraceSink SetTraceSink(TraceSink sink);

// Tells the user `text` through the route in force; without one, traces "MsgBox: : <text>" on
// channel 6.
void ShowMessage(const std::string& text);

// Installs the route of ShowMessage (empty: none). Returns the route that was in force.
using MessageRoute = std::function<void(const std::string& text)>;
MessageRoute SetMessageRoute(MessageRoute route);

}  // namespace Vb_io
