#include "SerialPort.h"

#include <QSerialPort>

namespace qvcomms {

std::string DeviceName(std::string_view pattern, int portNo) {
    std::string name(pattern);
    auto at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(portNo - 1));
    return name;
}

namespace {

QSerialPort::Parity ToQt(Parity parity) {
    switch (parity) {
        case Parity::Odd:
            return QSerialPort::OddParity;
        case Parity::Even:
            return QSerialPort::EvenParity;
        case Parity::None:
            break;
    }
    return QSerialPort::NoParity;
}

class QtSerialPort final : public SerialPort {
  public:
    explicit QtSerialPort(std::string devicePattern) : pattern_(std::move(devicePattern)) {
        QObject::connect(&port_, &QSerialPort::readyRead, [this] { Deliver(); });
        QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            // A device that vanished keeps its descriptor readable, and Qt would try to read it
            // again at once, for ever: the port is closed instead.
            if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) Lost();
        });
    }

    bool Open(int portNo, const LineSettings& line, std::string* error) override {
        Close();
        device_ = DeviceName(pattern_, portNo);
        port_.setPortName(QString::fromStdString(device_));
        port_.setBaudRate(line.baud);
        port_.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits));
        port_.setParity(ToQt(line.parity));
        port_.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            if (error) *error = port_.errorString().toStdString();
            port_.clearError();
            return false;
        }
        // Pseudo-terminals and some adapters have no modem lines; that is no failure.
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
        port_.clearError();
        return true;
    }

    void Close() override {
        if (!port_.isOpen()) return;
        port_.flush();
        port_.close();
        port_.clearError();
    }

    bool IsOpen() const override { return port_.isOpen(); }
    std::string device() const override { return device_; }

    bool Write(std::string_view bytes) override {
        if (!port_.isOpen()) return false;
        qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
        port_.flush();  // out now rather than at the next turn of the event loop
        return n == static_cast<qint64>(bytes.size());
    }

    void Purge() override {
        if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
    }

    void SetListener(PortListener* listener) override { listener_ = listener; }

  private:
    // Closes without flushing: nothing more can be sent to a device that is gone.
    void Lost() {
        if (!port_.isOpen()) return;
        port_.close();
        port_.clearError();
    }

    void Deliver() {
        QByteArray bytes = port_.readAll();
        if (!bytes.isEmpty() && listener_)
            listener_->PortBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    std::string pattern_;
    std::string device_;
    QSerialPort port_;
    PortListener* listener_ = nullptr;
};

}  // namespace

std::unique_ptr<SerialPort> NewQtSerialPort(std::string devicePattern) {
    return std::make_unique<QtSerialPort>(std::move(devicePattern));
}

}  // namespace qvcomms
