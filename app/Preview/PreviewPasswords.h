#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Preview/PreviewPrompts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class PreviewPasswordResponder;
class QNLAPreviewWrapper;
class QWidget;

/// The passwords of one preview window: the answers to the library's questions for its listing,
/// its entry extractions and its extract all, the password book behind them, and the password
/// that opened the archive, which every later job of the window is given first. Main thread.
class PreviewPasswords : public QObject {
    Q_OBJECT
public:
    /// Whether the preview may look up, remember and forget passwords in the application's
    /// password book (and read the setting that asks for remembering). A preview outside the
    /// application asks the person every time and keeps nothing.
    enum class Memory { book, none };

    /// `view` is the preview's content: questions are put to the person only while it is shown,
    /// as sheets of its window.
    PreviewPasswords(QWidget* view, std::shared_ptr<PreviewPrompts> prompts, Memory memory,
                     std::shared_ptr<QNLAPreviewWrapper> previewWrapper);
    ~PreviewPasswords() override;

    /// The archive the questions are about; set once, before the listing.
    void setArchive(const QNFile& archive) { m_archive = archive; }
    Memory memory() const { return m_memory; }

    /// The delegate of the preview wrapper and of every extract-all job of the window.
    std::shared_ptr<PreviewPasswordResponder> responder() const { return m_responder; }
    /// Answers every waiting question with none, and every later one at once.
    void detach();

    // The last exchange of the preview wrapper: whether it asked, whether the library found the
    // answer wrong, and the answer.
    bool isPreviewNeedPassword() const { return m_isPreviewNeedPassword; }
    bool isPreviewPasswordError() const { return m_isPreviewPasswordError; }
    const std::optional<QString>& passwordReadFromPreviewLoad() const {
        return m_passwordReadFromPreviewLoad;
    }

    /// A listing starts: the book's password may be offered again.
    void listingStarted();
    /// The listing succeeded.
    void listingSucceeded();
    /// An entry extraction starts a new exchange.
    void entryExtractionStarted();
    /// The entries were extracted: a typed password is remembered when the settings ask for it.
    void entryExtractionSucceeded();
    /// An extract all opened the archive, perhaps with a password typed on its sheet.
    void extractAllSucceeded(const std::optional<QString>& password);

    /// The password that opened the archive in this window, if one did.
    const std::optional<QString>& openedPassword() const { return m_openedPassword; }

private:
    void answer(std::function<void(QString)> reply);
    void lookUpOrPromptPassword(std::function<void(QString)> reply);
    /// Answers the book's password for the archive when it has not been offered yet, else asks.
    void offerOrAsk(const std::optional<QString>& saved, std::function<void(QString)> reply);
    void passwordWasWrong();
    void forgetBookPassword();
    // A password answered in the exchange that has just succeeded opened the archive.
    void noteOpened();

    QPointer<QWidget> m_view;
    std::shared_ptr<PreviewPrompts> m_prompts;
    Memory m_memory;
    std::weak_ptr<QNLAPreviewWrapper> m_previewWrapper;
    std::shared_ptr<PreviewPasswordResponder> m_responder;
    std::optional<QNFile> m_archive;

    bool m_isPreviewNeedPassword = false;
    bool m_isPreviewPasswordError = false;
    std::optional<QString> m_passwordReadFromPreviewLoad;
    // The book's password answered in the current exchange: asked again, it failed.
    std::optional<QString> m_bookPasswordOffered;
    std::optional<QString> m_openedPassword;
    // The preview wrapper opened the archive with it, and tries it first by itself.
    bool m_previewWrapperHasOpened = false;
    // The opened password was answered in the current exchange: asked again, it failed here.
    bool m_openedPasswordOffered = false;
};
