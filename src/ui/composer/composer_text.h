// The composer's time plates: readable times shown in place of time tokens while the user writes,
// turned back into their tokens when the message goes out.
#pragma once

#include "ui/text/wire_forms.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tarvolin {

class L10n;

class ComposerText
{
public:
    // The plate of a time token ("<t:" seconds [":" style] ">"), recorded against the token; a
    // second plate with the same text takes the newer token. None for a text that is no token.
    std::optional<QString> plate(const L10n &l10n, const QString &token,
                                 const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Every occurrence of every recorded plate replaced by its token, plates in recording order.
    QString wire(QString text) const;
    // The recorded plates in recording order.
    QList<QString> plates() const;

private:
    QList<std::pair<QString, QString>> m_plates;   // plate -> token
};

// The value with `plate` in place of the selection (at the end without a valid one), a space
// before it unless the text before is empty or ends in white space, and one after it unless the
// text after begins with a space; the caret goes after the inserted piece.
EditingValue insertPlate(const EditingValue &value, const QString &plate);
// The value with `text` in place of the selection (at the end without a valid one), the caret
// right after it and no composing range.
EditingValue replaceSelection(const EditingValue &value, const QString &text);

} // namespace tarvolin
