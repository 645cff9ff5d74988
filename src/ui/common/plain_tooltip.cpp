#include "ui/common/plain_tooltip.h"

#include <QTextDocument>

namespace tarvolin {

QString plainToolTip(const QString &text)
{
    // The same test the tooltip applies, so a plain text stays as it is.
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace tarvolin
