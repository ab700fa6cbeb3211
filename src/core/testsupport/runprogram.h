#pragma once
// Runs one of this checkout's programs the way a test needs it: with its own home, so the settings,
// office tables and downloads it reads or writes are the test's and never the user's.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace kesto::testpaths {

struct ProgramRun {
    int code = -1;  // -1 when it did not finish in time (and was stopped)
    std::string out, err;
};

// platform: the Qt platform plugin to run it under; "" runs it with none named (the batch commands
// must not need one); nullopt keeps the test's own environment.
ProgramRun runProgram(const std::string& binary, const QStringList& args, const QString& home,
                      int timeoutMs = 60000, const std::optional<QString>& platform = std::nullopt);

}  // namespace kesto::testpaths
