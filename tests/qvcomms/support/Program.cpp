#include "Program.h"

#include <QProcess>

#include "Fakes.h"

namespace qvcomms::test {

ProgramRun::ProgramRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    : process_(std::make_unique<QProcess>()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& change : environment) {
        auto at = change.find('=');
        if (at == std::string::npos)
            env.remove(QString::fromStdString(change));
        else
            env.insert(QString::fromStdString(change.substr(0, at)),
                       QString::fromStdString(change.substr(at + 1)));
    }
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    process_->setProcessEnvironment(env);
    process_->start(QStringLiteral(QVCOMMS_PROGRAM), args);
    process_->waitForStarted(10000);
}

ProgramRun::~ProgramRun() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

ProgramEnd ProgramRun::Wait(int ms) {
    ProgramEnd end;
    end.ended = WaitFor([&] { return process_->state() == QProcess::NotRunning; }, ms);
    if (!end.ended) {
        process_->kill();
        process_->waitForFinished(5000);
    } else if (process_->exitStatus() == QProcess::NormalExit &&
               process_->error() != QProcess::FailedToStart) {
        end.status = process_->exitCode();
    }
    end.out = process_->readAllStandardOutput().toStdString();
    end.err = process_->readAllStandardError().toStdString();
    return end;
}

}  // namespace qvcomms::test
