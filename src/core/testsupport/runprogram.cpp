/*
 * Runs a program as a child process under a copy of this process's environment, with HOME, the XDG
 * config and data homes and the download directory moved under the given home. It waits up to the
 * timeout, then returns the exit code with the captured standard output and standard error.
 */
#include "core/testsupport/runprogram.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace kesto::testpaths {

ProgramRun runProgram(const std::string& binary, const QStringList& args, const QString& home, int timeoutMs,
                      const std::optional<QString>& platform) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (platform) {
        env.remove("QT_QPA_PLATFORM");
        // An empty platform leaves the variable removed, so no plugin is named.
        if (!platform->isEmpty()) env.insert("QT_QPA_PLATFORM", *platform);
    }
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");  // an office table imported here stays here
    env.insert("KESTO_DOWNLOAD_DIR", home + "/downloads");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(binary), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timed out"};
    }
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

}  // namespace kesto::testpaths
