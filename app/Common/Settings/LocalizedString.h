#pragma once

#include <QString>

/// The text of a key in the interface language chosen in the preferences (QNDefaults::language()),
/// from the table ":/<language>.lproj/Localizable.strings"; the key itself when the table lacks it.
/// The language is read afresh at each call.
///
/// Write every call with its key as a literal, in exactly this form:
///     localizedString(QStringLiteral("QNFooterViewController.footer.button.extract"))
/// A test finds the keys by that form and checks that every table holds each of them, so a
/// key built at run time escapes the check: keep such keys to a few, and list them beside the call.
QString localizedString(const QString& key);
