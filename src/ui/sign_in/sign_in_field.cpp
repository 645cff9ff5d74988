/*
 * Joins a label, a line edit and a note line, and passes the user's edits through an optional rule
 * before reporting them. Typing and pasting arrive in onEdited() by way of textEdited, which Qt
 * does not emit for setText(), so the program's own text skips both the rule and edited(). Both
 * paths store the resulting text in m_previous, which the rule receives as the text before the
 * next edit. The note's tone is kept too, so that restyle() can choose its colour again when the
 * theme changes.
 */
#include "ui/sign_in/sign_in_field.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "ui/sign_in/sign_in_metrics.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvolin {

SignInField::SignInField(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_input(new QLineEdit(this)),
      m_note(new QLabel(this))
{
    using namespace sign_in_metrics;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldLabelGap);
    m_label->setBuddy(m_input);
    m_note->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_note->setTextFormat(Qt::PlainText);
    m_note->hide();
    column->addWidget(m_label);
    column->addWidget(m_input);
    column->addWidget(m_note);
    // Focus given to the field as a whole lands in the line edit, which is what
    // ProfileStep::focusFirst() relies on.
    setFocusProxy(m_input);
    connect(m_input, &QLineEdit::textEdited, this, &SignInField::onEdited);
    connect(m_input, &QLineEdit::returnPressed, this, &SignInField::submitted);
    restyle();
}

QString SignInField::text() const
{
    return m_input->text();
}

void SignInField::setText(const QString &text)
{
    m_previous = text;
    // QLineEdit::setText() moves the cursor to the end. A refresh during typing writes back the
    // same text, and skipping it keeps the cursor in place when the user edits mid-word.
    if (m_input->text() != text)
        m_input->setText(text);
}

void SignInField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_input->setAccessibleName(label);
}

void SignInField::setNote(const QString &text, Tone tone)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
    setFieldError(m_input, tone == Tone::Error && !text.isEmpty());
    if (tone != m_tone) {
        m_tone = tone;
        restyle();
    }
}

void SignInField::onEdited(const QString &text)
{
    // textEdited comes after the input has changed, so this cursor position is already the one
    // after the edit.
    TextEdit kept{text, m_input->cursorPosition()};
    if (m_rule)
        kept = m_rule(m_previous, kept);
    // Writing the kept text back does not emit textEdited, so this does not recurse. The cursor
    // must be set after the text, which would otherwise leave it at the end.
    if (kept.text != text) {
        m_input->setText(kept.text);
        m_input->setCursorPosition(kept.cursor);
    }
    // A second rule (a length limit watching textChanged) may have cut the text meanwhile.
    m_previous = m_input->text();
    Q_EMIT edited(m_previous);
}

void SignInField::restyle()
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const QColor colour = m_tone == Tone::Error     ? palette.danger
                          : m_tone == Tone::Success ? palette.success
                                                    : palette.textSecondary;
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, colour);
    m_note->setPalette(notePalette);
    m_note->setFont(TarvolinTheme::font(tokens::bodySmall));
    // Measured after setFont(), as the height depends on the new font: with a line spacing of 16
    // pixels, three lines allow 48.
    m_note->setMaximumHeight(QFontMetrics(m_note->font()).lineSpacing()
                             * sign_in_metrics::noteLines);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, palette.textSecondary);
    m_label->setPalette(labelPalette);
}

} // namespace tarvolin
