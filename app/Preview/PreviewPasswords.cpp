#include "app/Preview/PreviewPasswords.h"

#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Preview/PreviewPasswordResponder.h"
#include "archive/QNLAPreviewWrapper.h"

#include <QWidget>
#include <any>

PreviewPasswords::PreviewPasswords(QWidget* view, std::shared_ptr<PreviewPrompts> prompts, Memory memory,
                                   std::shared_ptr<QNLAPreviewWrapper> previewWrapper)
    : QObject(view)
    , m_view(view)
    , m_prompts(std::move(prompts))
    , m_memory(memory)
    , m_previewWrapper(previewWrapper) {
    m_responder = std::make_shared<PreviewPasswordResponder>(
        this, [this](std::function<void(QString)> reply) { answer(std::move(reply)); },
        [this] { passwordWasWrong(); },
        // Asked on the job's thread, which the password sheet blocks until the person answers.
        [prompts = m_prompts, presenter = QPointer<QWidget>(view)](QNLAWrapper& wrapper) -> QNPasswordAnswer {
            const std::any object = wrapper.archiveObject();
            const QNFile* file = std::any_cast<QNFile>(&object);
            if (!file)
                return QNPasswordAnswer::password({});
            return prompts->requestPasswordSynchronously(*file, wrapper.shared_from_this(), presenter);
        });
}

PreviewPasswords::~PreviewPasswords() {
    detach();
}

void PreviewPasswords::detach() {
    m_responder->detach();
}

void PreviewPasswords::listingStarted() {
    m_bookPasswordOffered.reset();
    m_openedPasswordOffered = false;
}

void PreviewPasswords::listingSucceeded() {
    noteOpened();
}

void PreviewPasswords::entryExtractionStarted() {
    m_isPreviewNeedPassword = false;
    m_isPreviewPasswordError = false;
    m_passwordReadFromPreviewLoad.reset();
    m_bookPasswordOffered.reset();
    m_openedPasswordOffered = false;
}

void PreviewPasswords::entryExtractionSucceeded() {
    if (m_memory == Memory::book && m_archive && m_isPreviewNeedPassword && !m_isPreviewPasswordError &&
        m_passwordReadFromPreviewLoad && !m_passwordReadFromPreviewLoad->isEmpty() &&
        QNDefaults::boolean(QStringLiteral("kRememberUnarchivePassword"), false))
        passwords::offMainThread([archive = *m_archive, password = *m_passwordReadFromPreviewLoad] {
            QNExtractionRequest::rememberPassword(archive, password);
        });
    noteOpened();
}

void PreviewPasswords::extractAllSucceeded(const std::optional<QString>& password) {
    if (password && !password->isEmpty() && password != m_openedPassword) {
        m_openedPassword = password;
        m_previewWrapperHasOpened = false;
    }
}

void PreviewPasswords::noteOpened() {
    // The library asks again only after an answer failed, so the last answer of an exchange
    // that succeeded is the one that opened the archive.
    if (m_isPreviewNeedPassword && m_passwordReadFromPreviewLoad &&
        !m_passwordReadFromPreviewLoad->isEmpty()) {
        m_openedPassword = m_passwordReadFromPreviewLoad;
        m_previewWrapperHasOpened = true;
    }
}

void PreviewPasswords::answer(std::function<void(QString)> reply) {
    if (!m_archive || !m_archive->fileObject) {
        reply({});
        return;
    }
    m_isPreviewNeedPassword = true;
    QPointer<PreviewPasswords> self = this;
    lookUpOrPromptPassword([self, reply](QString password) {
        if (self)
            self->m_passwordReadFromPreviewLoad = password;
        reply(password);
    });
}

void PreviewPasswords::lookUpOrPromptPassword(std::function<void(QString)> reply) {
    if (!m_view || !m_view->isVisible()) {
        reply({});
        return;
    }
    // Once per exchange, and only when the wrapper, which tries the password that opened the
    // archive first, does not hold it already; asked again, it does not open this entry.
    if (m_openedPassword && !m_previewWrapperHasOpened && !m_openedPasswordOffered) {
        m_openedPasswordOffered = true;
        reply(*m_openedPassword);
        return;
    }
    if (m_memory != Memory::book) {
        offerOrAsk(std::nullopt, std::move(reply));
        return;
    }
    // The book's key comes from the keychain, which may wait for a prompt: it is read there.
    const platform::LocalFile& file = *m_archive->fileObject;
    passwords::offMainThread(
        this,
        [name = file.name(), size = file.size()] {
            return QNPasswordManager::shared().retrievePasswordMatching(name, size);
        },
        [this, reply = std::move(reply)](const std::optional<QString>& saved) mutable {
            offerOrAsk(saved, std::move(reply));
        });
}

void PreviewPasswords::offerOrAsk(const std::optional<QString>& saved, std::function<void(QString)> reply) {
    if (!m_archive || !m_archive->fileObject || !m_view || !m_view->isVisible()) {
        reply({});
        return;
    }
    const platform::LocalFile& file = *m_archive->fileObject;
    if (saved && !saved->isEmpty() && saved != m_openedPassword) {
        if (m_bookPasswordOffered != saved) {
            m_bookPasswordOffered = saved;
            reply(*saved);
            return;
        }
        // Asked again after the book's password: it no longer opens the archive. Kept, it
        // would be answered for good and the archive never opened again.
        forgetBookPassword();
    }
    std::weak_ptr<QNLAPreviewWrapper> wrapper = m_previewWrapper;
    m_prompts->askPassword(m_view->window(), file.name(), file.size(),
                           PreviewPrompts::PasswordPurpose::preview, this,
                           [reply, wrapper](std::optional<QString> password) {
                               if (!password) {
                                   if (const auto asking = wrapper.lock())
                                       asking->setIsStopExtract(true);
                                   reply({});
                                   return;
                               }
                               reply(*password);
                           });
}

void PreviewPasswords::passwordWasWrong() {
    m_isPreviewPasswordError = true;
    // A wrong password from the book is forgotten now, not after some later success.
    if (m_bookPasswordOffered && m_bookPasswordOffered == m_passwordReadFromPreviewLoad)
        forgetBookPassword();
    if (m_view && m_view->isVisible())
        m_prompts->showPasswordError(m_view->window());
}

void PreviewPasswords::forgetBookPassword() {
    if (m_memory == Memory::book && m_archive)
        passwords::offMainThread(
            [archive = *m_archive] { QNExtractionRequest::forgetRememberedPassword(archive); });
}
