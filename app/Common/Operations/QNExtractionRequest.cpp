#include "app/Common/Operations/QNExtractionRequest.h"

#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Workspace.h"

void QNExtractionRequest::rememberPassword(const QNFile& archive, const QString& password) {
    if (!archive.fileObject)
        return;
    const platform::LocalFile& file = *archive.fileObject;
    QNPasswordManager& manager = QNPasswordManager::shared();
    manager.updatePasswordWithUrl(file.url(), file.name(), file.size(), password);
    QNCoreDataStack& stack = manager.stack();
    bool saved = false;
    // The look-up and the insert belong together, so that two jobs that end at once add one note.
    stack.backgroundContext().performAndWait([&] {
        if (stack.fetchPasswordNote(password))
            return;
        stack.backgroundContext().insert<PassowrdNote>()->setPassword(password);
        saved = stack.saveContext();
    });
    if (saved)
        platform::NotificationCenter::defaultCenter().post(SavedNewPasswordToNoteNotification);
}

void QNExtractionRequest::forgetRememberedPassword(const QNFile& archive) {
    if (!archive.fileObject)
        return;
    QNCoreDataStack& stack = QNPasswordManager::shared().stack();
    stack.backgroundContext().performAndWait([&] {
        if (const auto item =
                stack.fetchPasswordItem(archive.fileObject->name(), archive.fileObject->size())) {
            stack.backgroundContext().remove(item);
            stack.saveContext();
        }
    });
}

QNExtractionRequest::BookReading QNExtractionRequest::BookReading::read(const QList<QNFile>& archives) {
    BookReading reading;
    QNPasswordManager& manager = QNPasswordManager::shared();
    reading.passwords = manager.retrievePasswordNotes();
    for (const QNFile& archive : archives) {
        if (!archive.fileObject)
            continue;
        const QString name = archive.fileObject->name();
        const qint64 size = archive.fileObject->size();
        if (const auto password = manager.retrievePasswordMatching(name, size))
            reading.remembered.insert({name, size}, *password);
    }
    return reading;
}

std::optional<QString> QNExtractionRequest::BookReading::rememberedFor(const QNFile& archive) const {
    if (!archive.fileObject)
        return std::nullopt;
    const auto found = remembered.constFind({archive.fileObject->name(), archive.fileObject->size()});
    return found == remembered.cend() ? std::nullopt : std::optional<QString>(*found);
}

QNExtractionRequest QNExtractionRequest::make(const QNFile& archive, const QString& destination,
                                              const BookReading& book, Book use,
                                              std::optional<QString> opened) {
    QNExtractionRequest request;
    request.qnFile = archive;
    request.desDir = destination;
    request.book = use;
    if (use == Book::use && archive.fileObject) {
        request.matchedPassword = book.rememberedFor(archive);
        request.allSavedPasswords = book.passwords;
    }
    if (opened && !opened->isEmpty())
        request.openedPassword = std::move(opened);
    request.unlinkOnSuccess = QNDefaults::boolean(QStringLiteral("DeleteArchiveFile"), false);
    return request;
}

QNLAUnarchiveRequest QNExtractionRequest::libraryRequest() const {
    QNLAUnarchiveRequest request;
    request.archivePath = qnFile.fileObject ? qnFile.fileObject->path() : QString();
    request.desDir = desDir;
    request.tryPasswords = allSavedPasswords;
    request.pwd = matchedPassword;
    if (openedPassword) {
        // The book's own password still gets its turn should the earlier one fail.
        if (matchedPassword && *matchedPassword != *openedPassword)
            request.tryPasswords.prepend(*matchedPassword);
        request.pwd = openedPassword;
    }
    request.unlinkOnSuccess = unlinkOnSuccess;
    return request;
}

std::function<void()> QNExtractionRequest::passwordBookkeeping(bool succeeded,
                                                               const QNLABaseWrapper& wrapper) const {
    if (book == Book::none || !qnFile.fileObject)
        return {};
    const QNFile archive = qnFile;
    const std::optional<QNInputPwdStruct> pwd = wrapper.inputPwdStruct();
    if (succeeded) {
        const std::optional<QString> opened = pwd ? pwd->password : std::nullopt;
        if (opened && QNDefaults::boolean(QStringLiteral("kRememberUnarchivePassword"), false))
            return [archive, password = *opened] { rememberPassword(archive, password); };
        // The remembered password was refused before another one opened the archive; kept, it
        // would be tried first every time.
        if (opened && matchedPassword && *matchedPassword != *opened)
            return [archive] { forgetRememberedPassword(archive); };
        return {};
    }
    // No password opened it, the remembered one included; unless the book was being tried,
    // which says nothing of the remembered one.
    const auto* job = dynamic_cast<const QNLAWrapper*>(&wrapper);
    if (pwd && pwd->pwdFailedBreak && !(job && job->isTry()))
        return [archive] { forgetRememberedPassword(archive); };
    return {};
}

void QNExtractionRequest::reveal(const QList<QUrl>& written) {
    if (!written.isEmpty() && QNDefaults::boolean(QStringLiteral("OpenTargetExtractFolder"), true))
        platform::Workspace::revealItems(written);
}
