/*
 * Shows two centred labels, a title and a wrapped line, in the active language and theme. The
 * constructor builds the column once and then fills it through retranslate() and restyle(), which
 * can each run again alone: the first when the language changes, the second on a style or palette
 * change. The account id is only kept for the accessor and has no effect on what is shown.
 */
#include "ui/root/placeholder.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTitleGap = 8;
}

Placeholder::Placeholder(QString account, QWidget *parent)
    : QWidget(parent), m_account(std::move(account)), m_title(new QLabel(this)),
      m_text(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    for (QLabel *label : {m_title, m_text}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    column->addWidget(m_title);
    column->addSpacing(kTitleGap);
    column->addWidget(m_text);
    column->addStretch();
    // The signal reports only later changes, so the first texts come from the direct call below.
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, &Placeholder::retranslate);
    retranslate();
    restyle();
}

void Placeholder::retranslate()
{
    const L10n &l10n = L10n::of();
    m_title->setText(l10n.pick(u"You are signed in", u"Вы вошли"));
    m_text->setText(l10n.pick(u"The main window of the app comes in a later version.",
                              u"Главное окно приложения появится в следующей версии."));
}

void Placeholder::restyle()
{
    m_title->setFont(TarvolinTheme::font(tokens::titleLarge));
    m_text->setFont(TarvolinTheme::font(tokens::bodyMedium));
    // Starts from the label's own palette so that only the text colour is replaced and the other
    // roles stay.
    QPalette secondary = m_text->palette();
    secondary.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textSecondary);
    m_text->setPalette(secondary);
}

void Placeholder::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // restyle() changes the fonts and palette of the child labels, not of this widget, so it does
    // not bring control back here.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        restyle();
}
