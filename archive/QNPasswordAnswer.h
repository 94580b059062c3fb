#pragma once

#include <QString>
#include <QStringList>

/// The answer to an extraction's password question: a password to try (empty for none, which
/// ends the job for want of the right password), the passwords of the password book to try, or
/// a cancel, which ends the job as cancelled.
class QNPasswordAnswer {
public:
    enum class Kind { password, tryPasswordBook, cancel };

    static QNPasswordAnswer password(QString value) { return {Kind::password, std::move(value), {}}; }
    /// The book as the person sees it now; the job tries those it has not tried yet.
    static QNPasswordAnswer tryPasswordBook(QStringList book) {
        return {Kind::tryPasswordBook, {}, std::move(book)};
    }
    static QNPasswordAnswer cancel() { return {Kind::cancel, {}, {}}; }

    Kind kind() const { return m_kind; }
    bool isCancel() const { return m_kind == Kind::cancel; }
    /// The password of a password answer; empty for the other kinds.
    const QString& password() const { return m_password; }
    /// The passwords of a try-the-book answer; empty for the other kinds.
    const QStringList& book() const { return m_book; }

    bool operator==(const QNPasswordAnswer&) const = default;

private:
    QNPasswordAnswer(Kind kind, QString password, QStringList book)
        : m_kind(kind)
        , m_password(std::move(password))
        , m_book(std::move(book)) {}

    Kind m_kind;
    QString m_password;
    QStringList m_book;
};
