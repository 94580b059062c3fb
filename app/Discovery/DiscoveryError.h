#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

/// The outcome values and errors of the discovery module. Errors are values of the domain
/// "Torvane"; nothing in the module throws.
namespace discovery {

inline const QString errorDomain = QStringLiteral("Torvane");
inline const QString localizedDescriptionKey = QStringLiteral("NSLocalizedDescription");

struct Error {
    QString domain = errorDomain;
    qint64 code = 0;
    /// Keys absent from a SOAP fault hold a null QVariant.
    QVariantMap userInfo;

    QString localizedDescription() const;
    /// The printed form: domain, code and user information.
    QString description() const;
    bool operator==(const Error&) const = default;
};

} // namespace discovery

/// An error of the domain "Torvane", code 0, the message as its localized description.
discovery::Error makeError(const QString& message);

/// A parse or fetch outcome: a value, or an error.
template <typename T>
class Result {
public:
    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(discovery::Error error) { return Result(std::move(error)); }

    bool isSuccess() const { return m_value.index() == 0; }
    const T& value() const { return std::get<0>(m_value); }
    T& value() { return std::get<0>(m_value); }
    const discovery::Error& error() const { return std::get<1>(m_value); }

private:
    explicit Result(T value)
        : m_value(std::in_place_index<0>, std::move(value)) {}
    explicit Result(discovery::Error error)
        : m_value(std::in_place_index<1>, std::move(error)) {}
    std::variant<T, discovery::Error> m_value;
};

/// An outcome without a value: success, or an error.
class EmptyResult {
public:
    static EmptyResult success() { return EmptyResult(); }
    static EmptyResult failure(discovery::Error error) { return EmptyResult(std::move(error)); }

    bool isSuccess() const { return !m_error.has_value(); }
    const discovery::Error& error() const { return *m_error; }

private:
    EmptyResult() = default;
    explicit EmptyResult(discovery::Error error)
        : m_error(std::move(error)) {}
    std::optional<discovery::Error> m_error;
};

/// A last-in, first-out list; the device description parser keeps its open devices in one.
template <typename T>
struct Stack {
    std::vector<T> elements;

    void push(T element) { elements.push_back(std::move(element)); }
    void pop() {
        if (!elements.empty())
            elements.pop_back();
    }
    T* top() { return elements.empty() ? nullptr : &elements.back(); }
    bool isEmpty() const { return elements.empty(); }
};
