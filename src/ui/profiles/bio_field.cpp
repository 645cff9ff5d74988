/*
 * Wraps a plain text editor with a length limit, a remaining-count label and an outline painted by
 * the surrounding widget. Each text change refreshes the counter, and is passed to the callback
 * unless setText caused it. Focus changes of the editor are watched through an event filter,
 * because the outline belongs to this widget and not to the editor.
 */
#include "ui/profiles/bio_field.h"

#include "design_system/graphemes.h"
#include "design_system/theme.h"
#include "ui/profiles/editor_layout.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/settings_text.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

BioField::BioField(const QString &hint, std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tileGap / 2);
    m_edit = new QPlainTextEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(hint);
    // Tab moves on to the next field instead of typing a tab character.
    m_edit->setTabChangesFocus(true);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: %1px %2px; }")
                              .arg(tokens::fieldPaddingY)
                              .arg(tokens::fieldPaddingX));
    const int line = m_edit->fontMetrics().lineSpacing();
    // Padding and document margin both apply at top and bottom, hence the factor 2. Without them
    // the height limits would cut into the promised number of lines.
    const int margins = 2 * (tokens::fieldPaddingY + int(m_edit->document()->documentMargin()));
    m_edit->setMinimumHeight(bioMinLines * line + margins);
    m_edit->setMaximumHeight(bioMaxLines * line + margins);
    m_edit->installEventFilter(this);
    GraphemeLimit::apply(m_edit, editor_layout::bioLimit);
    column->addWidget(m_edit);
    m_counter = settingsLabel(QString(), tokens::bodySmall, &TarvolinPalette::textMuted, this);
    m_counter->setAlignment(Qt::AlignRight);
    column->addWidget(m_counter);
    // The counter follows programmatic changes too; only the report to onChange is held back while
    // m_setting is set.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this, onChange = std::move(onChange)] {
        refreshCounter();
        if (!m_setting)
            onChange(m_edit->toPlainText());
    });
    // No textChanged has fired yet, so the counter's first state is set here.
    refreshCounter();
}

void BioField::setText(const QString &text)
{
    // setPlainText resets the cursor and the undo history, so an equal text, such as the user's
    // own edit coming back, must not reach it.
    if (text == m_edit->toPlainText())
        return;
    // textChanged is emitted inside setPlainText, so the flag needs to cover just this call.
    m_setting = true;
    m_edit->setPlainText(text);
    m_setting = false;
}

QString BioField::text() const
{
    return m_edit->toPlainText();
}

QString BioField::counterText() const
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // window is not shown.
    return m_counter->isHidden() ? QString() : m_counter->text();
}

bool BioField::counterWarns() const
{
    const std::optional<editor_layout::BioCounter> counter = editor_layout::bioCounter(text());
    return counter && counter->tone == editor_layout::CounterTone::Warning;
}

void BioField::refreshCounter()
{
    const std::optional<editor_layout::BioCounter> counter = editor_layout::bioCounter(text());
    m_counter->setVisible(counter.has_value());
    if (!counter)
        return;
    m_counter->setText(QString::number(counter->remaining));
    m_counter->setColourSlot(counter->tone == editor_layout::CounterTone::Warning ? &TarvolinPalette::warning
                                                                                  : &TarvolinPalette::textMuted);
}

bool BioField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed here and still goes on to the editor.
    return QWidget::eventFilter(watched, event);
}

void BioField::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    QPen pen(focused ? palette.focus : palette.border, focused ? tokens::thickLine : tokens::thinLine);
    // Dash lengths count in pen widths, not pixels.
    if (!focused)
        pen.setDashPattern({bioDash, bioGap});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the pen width keeps the whole
    // line inside the editor's rectangle at either thickness.
    const qreal half = pen.widthF() / 2;
    p.drawRoundedRect(QRectF(m_edit->geometry()).adjusted(half, half, -half, -half), bioRadius, bioRadius);
}

} // namespace tarvolin
