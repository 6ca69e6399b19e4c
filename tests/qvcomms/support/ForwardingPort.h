// A serial port that hands every call to another one: the base of the test and benchmark ports
// that look at what the production port is asked or how long its listener takes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "SerialPort.h"

namespace qvcomms::test {

class ForwardingPort : public SerialPort {
  public:
    explicit ForwardingPort(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}
    bool Open(int portNo, const LineSettings& line, std::string* error) override {
        return port_->Open(portNo, line, error);
    }
    void Close() override { port_->Close(); }
    bool IsOpen() const override { return port_->IsOpen(); }
    std::string device() const override { return port_->device(); }
    bool Write(std::string_view bytes) override { return port_->Write(bytes); }
    void Purge() override { port_->Purge(); }
    void SetListener(PortListener* listener) override { port_->SetListener(listener); }

  protected:
    SerialPort& inner() { return *port_; }

  private:
    std::unique_ptr<SerialPort> port_;
};

}  // namespace qvcomms::test
