#include "records/Messages.h"

#include "recordio/recordio.h"

namespace Vb_io {

namespace {

void StoreTrace(int channel, const std::string& text) {
    std::string line = text;  // the store's calls take the text by reference
    if (channel == 6)
        recordio::TRACE_Msg6(line);
    else
        recordio::TRACE_Msg8(line);
}

TraceSink& Sink() {
    static TraceSink sink = StoreTrace;
    return sink;
}

MessageRoute& Route() {
    static MessageRoute route;
    return route;
}

}  // namespace

void Trace(int channel, const std::string& text) {
    Sink()(channel, text);
}

TraceSink SetTraceSink(TraceSink sink) {
    TraceSink previous = Sink();
    Sink() = sink ? std::move(sink) : TraceSink(StoreTrace);
    return previous;
}

void ShowMessage(const std::string& text) {
    if (const MessageRoute& route = Route())
        route(text);
    else
        Trace(6, "MsgBox: : " + text);
}

MessageRoute SetMessageRoute(MessageRoute route) {
    MessageRoute previous = std::move(Route());
    Route() = std::move(route);
    return previous;
}

}  // namespace Vb_io
