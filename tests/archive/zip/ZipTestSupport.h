#pragma once

// Runs compressions through the library's public interface and checks their results with
// other programs: unzip, 7zz and Python's zip reader.

#include "archive/QNLAWrapper.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct ZipRun {
    int completions = 0;
    bool succeeded = false;
    bool cancelled = false;
    std::optional<QString> path;
    std::vector<double> progress;
    /// Seconds from the stop to the completion, when the run was stopped.
    double stopToCompletion = -1;
};

/// Starts one compression, keeping no reference to its wrapper, and waits for its
/// completion and a little past it, so that a second completion would be seen.
/// `stopWhen`, given each progress value, stops the job when it returns true.
ZipRun runZip(QNLAZipRequest request, std::function<bool(double)> stopWhen = {},
              std::chrono::seconds timeout = std::chrono::seconds(90));

struct Command {
    int exitCode = -1;
    QString output;
};
Command runCommand(const QString& program, const QStringList& arguments, const QByteArray& input = {});

/// The checker script beside this test's sources.
QString zipcheck();

/// Names of the files in a folder, hidden ones too.
QStringList filesIn(const QString& folder);

void writeFile(const QString& path, const QByteArray& content);
/// Text-like bytes that deflate well but not trivially; the same for a seed.
QByteArray sampleText(qsizetype size, unsigned seed);
QByteArray randomBytes(qsizetype size, unsigned seed);
