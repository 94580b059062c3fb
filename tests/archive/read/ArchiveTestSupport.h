#pragma once

#include "archive/QNLAWrapper.h"
#include "tests/support/TestFiles.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

/// Helpers for the archive tests: running tools that make archives, running one job to its
/// end and reading what it left on disk.
namespace archivetest {

/// Runs a program (no shell) in `dir`; fails the test when it does not exit with 0.
bool run(const QString& dir, const QString& program, const QStringList& args);
/// Runs a command line through sh -c in `dir`, for pipes.
bool sh(const QString& dir, const QString& command);
/// Runs tests/archive/read/fixtures.py with the given arguments.
bool fixture(const QString& dir, const QStringList& args);
bool haveProgram(const QString& name);

/// A source tree with files, a subfolder, an empty file, an executable and a relative link.
void makeSourceTree(const QString& dir);

/// What a tree holds: relative path → "f:<mode>:<sha1>", "d:<mode>" or "l:<target>".
std::map<QString, QString> describe(const QString& root, bool withModes = true);

/// Answers the questions of one job from a script.
class ScriptedDelegate : public QNLAWrapperDelegate {
public:
    QStringList passwords;
    int passwordQuestions = 0;
    bool continueAnswer = false;
    int continueQuestions = 0;
    bool askedOnMainThread = false;
    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper& wrapper) override;
    bool unarchiverContinueWithError(QNLAWrapper& wrapper) override;
};

struct Outcome {
    bool completed = false;
    int completions = 0;
    bool succeeded = false;
    bool cancelled = false;
    std::optional<QString> resultPath;
    std::optional<QNInputPwdStruct> pwd;
    bool isVolumes = false;
    int parseError = 0;
    bool progressOnMainThread = true;
    /// Every fraction reported, in order.
    std::vector<double> progress;
};

/// Runs one extraction and waits (running the event loop) for its completion.
Outcome extract(const QNLAUnarchiveRequest& request, std::shared_ptr<QNLAWrapperDelegate> delegate = {},
                std::function<void(QNLAWrapper&)> whileRunning = {}, int timeoutMs = 60000);

} // namespace archivetest
