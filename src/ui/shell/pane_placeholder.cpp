/*
 * Centres a title between two stretches and stacks action buttons beneath it. Texts are kept as
 * table entries, not strings, so retranslate can set every label again when the language changes.
 * The same method renews the title's font and muted colour after a theme change.
 */
#include "ui/shell/pane_placeholder.h"

#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/common/theme_change.h"

#include "design_system/looks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

PanePlaceholder::PanePlaceholder(TextTable::Text titleText, QWidget *parent)
    : QWidget(parent), m_text(titleText), m_title(new QLabel(this))
{
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_title);
    column->addStretch();
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this,
            &PanePlaceholder::retranslate);
    retranslate();
}

QString PanePlaceholder::title() const
{
    return m_title->text();
}

void PanePlaceholder::addAction(TextTable::Text label, std::function<void()> action)
{
    auto *button = new QPushButton(this);
    setLook(button, looks::outlined);
    connect(button, &QPushButton::clicked, this, std::move(action));
    // The constructor installed this layout, so the cast holds. It starts as stretch, title,
    // stretch: with a count of 3 the first button goes in at index 2, and the next, with a count
    // of 4, at 3.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Above the last stretch, under the title and the buttons before it.
    column->insertWidget(column->count() - 1, button, 0, Qt::AlignHCenter);
    m_actions.append({label, button});
    // The new button has no text until this call.
    retranslate();
}

// retranslate changes only the child widgets, so its font and palette changes do not come back
// here as events of this widget.
void PanePlaceholder::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isThemeChange(event))
        retranslate();
}

void PanePlaceholder::retranslate()
{
    const L10n &l10n = L10n::of();
    m_title->setText(l10n.text(m_text));
    for (const Action &action : m_actions)
        action.button->setText(l10n.text(action.label));
    m_title->setFont(TarvolinTheme::font(tokens::titleLarge));
    QPalette muted = m_title->palette();
    muted.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textSecondary);
    m_title->setPalette(muted);
}

} // namespace tarvolin
