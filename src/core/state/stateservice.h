#pragma once
// Inputs in and out of the program: the active module's state file, and the named projects that hold
// the brief and every touched module's inputs. Nothing here ever changes an input on bad data.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "base/json.h"

namespace kesto {

class Suite;
class SuiteUi;
struct ModuleRecord;

// The base of every file name the program proposes: the project name, or the suite name, the
// module's name and today's UTC date; made safe for file systems.
QString fileBaseOf(const ModuleRecord* active);

// A file's text read by the program's rules (regular files only, size limit, UTF-8 where required);
// on failure the notice to show instead. A named pipe, a device or a folder is refused before it is
// opened, since reading one would wait forever or never end.
struct FileText {
    std::optional<std::string> text;
    QString title, message;
};
FileText readFileText(const QString& path, bool requireUtf8);

// A state file (".json", or an MGT or text file with a state line) read as "불러오기" reads it: the
// document found, or the notice to show. The desktop and the batch command share it.
struct StateFileRead {
    bool ok = false;
    Json doc;
    QString title, message;
    size_t shortened = 0;  // texts cut on reading (input box limits, the cap on texts)
};
// The one line telling the user that texts were cut on reading (n of them, counted per limit that
// cut them); empty when n is 0.
QString shortenedMessage(size_t n);
StateFileRead readStateFile(const QString& path);

class StateService : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxProjects = 40;

    StateService(Suite& suite, SuiteUi& ui, QObject* parent = nullptr);

    // State files of the active module.
    void saveFile();
    void openFile(const QString& path);
    // The state line of the active module, for MGT writers.
    std::string stateMarker() const;

    // Projects.
    Json projects() const;                 // name → entry; an unreadable list counts as empty
    QStringList projectNames() const;      // most recently saved first
    QString current() const;               // the current project, when it is in the list
    void projSave();
    void projLoad(const QString& name);
    void projDrop(const QString& name);
    void projExport();
    void projImport(const QString& path);
    void projApply(const Json& common, const std::string& name, const Json& modules);

    static QString nowUtc();

signals:
    // The brief redraws itself on this.
    void changed();

private:
    Json buildDoc() const;
    // The file's text when it can be read as the program's; otherwise a notice has been shown.
    std::optional<std::string> readText(const QString& path, bool requireUtf8);
    void confirmSwitch(const std::string& name, std::function<void()> go);
    void noticeShortened(size_t n);
    bool writeProjects(const Json& list);

    Suite& m_suite;
    SuiteUi& m_ui;
};

}  // namespace kesto
