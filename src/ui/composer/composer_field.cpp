/*
 * Keeps a plain-text editor and the composer's model in step in both directions. Edits and caret
 * moves go out through tell() as an EditingValue, and a value the model replaces comes in through
 * take(). While take() writes, m_taking is set, so the signals its own changes raise are not sent
 * back to the model as edits. Key presses are offered to the model before the editor sees them.
 * The height follows from the text and the width, and the surrounding layout is asked to measure
 * again whenever either changes.
 */
#include "ui/composer/composer_field.h"

#include "design_system/graphemes.h"
#include "design_system/theme.h"
#include "ui/common/theme_change.h"
#include "ui/composer/composer_metrics.h"
#include "ui/composer/composer_model.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>

namespace tarvolin {

// Marks every recorded plate in the text: readable times that go out as tokens.
class PlateHighlighter : public QSyntaxHighlighter
{
public:
    PlateHighlighter(ComposerModel &model, QTextDocument *document)
        : QSyntaxHighlighter(document), m_model(model)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const QList<QString> plates = m_model.text().plates();
        // With no plates the joined pattern would be empty, and an empty pattern matches at every
        // position.
        if (plates.isEmpty())
            return;
        QStringList parts;
        // A plate is literal text, so characters such as "." or "(" in it must not act as pattern
        // syntax.
        for (const QString &plate : plates)
            parts.append(QRegularExpression::escape(plate));
        const QRegularExpression any(parts.join(u'|'));
        const TarvolinPalette &palette = TarvolinTheme::paletteOf();
        QTextCharFormat look;
        look.setForeground(palette.accent);
        look.setFontWeight(600);
        look.setBackground(palette.accentSoft);
        for (auto it = any.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), look);
        }
    }

private:
    ComposerModel &m_model;
};

ComposerField::ComposerField(ComposerModel &model, QWidget *parent)
    : QPlainTextEdit(parent), m_model(model), m_plates(new PlateHighlighter(model, document()))
{
    setObjectName(QStringLiteral("composerField"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    // The writing box draws the fill and the border.
    setStyleSheet(QStringLiteral("QPlainTextEdit#composerField { background: transparent; border: none; padding: 0px; margin: 0px; }"));
    GraphemeLimit::apply(this, ComposerModel::kMaxLength);
    restyle();
    take();
    // Marks a text change as pending until textChanged reports it. A caret signal that arrives in
    // between is held back, since it would otherwise hand the model the new text as a mere caret
    // move.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (!m_taking && (removed || added))
            m_typed = true;
    });
    // Reading the mark also clears it, so the next plain caret move is reported again.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fit();
        if (!m_taking)
            tell(std::exchange(m_typed, false));
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_taking && !m_typed)
            tell(false);
    });
    connect(&model, &ComposerModel::valueReplaced, this, &ComposerField::take);
}

void ComposerField::take()
{
    const EditingValue &value = m_model.value();
    m_taking = true;
    // setPlainText drops the undo history and moves the caret, so it runs only when the text
    // really differs.
    if (toPlainText() != value.text)
        setPlainText(value.text);
    QTextCursor cursor = textCursor();
    const int size = int(value.text.size());
    // Both ends must lie within the text, otherwise the caret goes to the end. For "hello", 2 and
    // 5 select "llo", while an end of 6 or a start of -1 selects nothing.
    if (value.selectionStart >= 0 && value.selectionEnd >= 0 && value.selectionStart <= size
        && value.selectionEnd <= size) {
        cursor.setPosition(int(value.selectionStart));
        cursor.setPosition(int(value.selectionEnd), QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    setTextCursor(cursor);
    // The plates may have changed even when the text did not, so the marks are always redrawn
    // here.
    m_plates->rehighlight();
    m_taking = false;
    fit();
}

int ComposerField::lineCount() const
{
    // Measured here rather than read from the document, whose layout follows the width lazily.
    const int width = std::max(1, viewport()->width());
    const QFontMetrics metrics(font());
    int lines = 0;
    // Each paragraph is measured alone and counts for at least one line; an empty one is measured
    // as a space. "a", an empty line and "b" give 3.
    for (const QString &block : toPlainText().split(u'\n')) {
        // The rectangle is far taller than any expected text, so only the width decides where
        // lines break.
        const QRect box = metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                               block.isEmpty() ? QStringLiteral(" ") : block);
        // A box 54 high at a line spacing of 18 counts as 3 lines.
        lines += std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
    }
    return lines;
}

void ComposerField::fit()
{
    // Scrolling starts only beyond the last line the field grows to.
    setVerticalScrollBarPolicy(lineCount() > composer_metrics::maxLines ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
    // The vertical size policy is fixed, so the layout must ask sizeHint() again before the field
    // can grow or shrink.
    updateGeometry();
}

void ComposerField::resizeEvent(QResizeEvent *event)
{
    // The width decides both where the text wraps and where the hint is cut, so both are worked
    // out again.
    QPlainTextEdit::resizeEvent(event);
    fit();
    fitHint();
}

void ComposerField::setHint(const QString &hint)
{
    m_hint = hint;
    // Read whole, however much of the hint the field shows.
    setAccessibleName(hint);
    fitHint();
}

void ComposerField::fitHint()
{
    // The field would wrap a long hint onto a second line, out of sight.
    const int room = viewport()->width() - 2 * int(document()->documentMargin());
    setPlaceholderText(fontMetrics().elidedText(m_hint, Qt::ElideRight, std::max(0, room)));
}

void ComposerField::tell(bool typed)
{
    const QTextCursor cursor = textCursor();
    // The start is the anchor and the end is the caret, so a selection made backwards has a start
    // above its end. take() sets them in the same order, which keeps the direction.
    EditingValue value{.text = toPlainText(),
                       .selectionStart = cursor.anchor(),
                       .selectionEnd = cursor.position()};
    // A new plate may have been typed around; the marks follow the text.
    if (typed)
        m_plates->rehighlight();
    m_model.edited(std::move(value), typed);
}

void ComposerField::keyPressEvent(QKeyEvent *event)
{
    // A key the model takes never reaches the editor. Repeats of a held key skip the model and go
    // straight to the editor.
    if (!event->isAutoRepeat() && m_model.key(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Returning false makes Qt deliver Tab as an ordinary key press, which keyPressEvent() then offers
// to the model. Shift+Tab still moves the focus back.
bool ComposerField::focusNextPrevChild(bool next)
{
    // Tab leaves the field, except that an open suggestion list takes it as its pick.
    if (next && (!m_model.mentions().isEmpty() || !m_model.emojiChoices().isEmpty()))
        return false;
    return QPlainTextEdit::focusNextPrevChild(next);
}

void ComposerField::setLeftMargin(int margin)
{
    if (margin == m_left)
        return;
    m_left = margin;
    setViewportMargins(m_left, m_inset, composer_metrics::fieldRight, m_inset);
    updateGeometry();
    fitHint();
}

void ComposerField::setInset(int inset)
{
    m_inset = inset;
    setViewportMargins(m_left, m_inset, composer_metrics::fieldRight, m_inset);
    updateGeometry();
}

int ComposerField::lineHeight() const
{
    return qRound(composer_metrics::input.size * composer_metrics::input.lineHeight);
}

QSize ComposerField::sizeHint() const
{
    const int lines = std::clamp(lineCount(), 1, composer_metrics::maxLines);
    // The first line takes lineHeight() and each further one the font's line spacing. With a line
    // height of 20, a spacing of 18, an inset of 4 and no frame, three lines give 2 * 18 + 20 + 8
    // = 64.
    return {200, (lines - 1) * fontMetrics().lineSpacing() + lineHeight() + 2 * m_inset + 2 * frameWidth()};
}

QSize ComposerField::minimumSizeHint() const
{
    return {80, lineHeight() + 2 * m_inset + 2 * frameWidth()};
}

void ComposerField::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (isThemeChange(event))
        restyle();
}

void ComposerField::restyle()
{
    // The font's contextual forms merge runs such as "** *" into fewer glyphs; what is typed
    // must show character for character.
    QFont font = TarvolinTheme::font(composer_metrics::input);
    font.setStyleStrategy(QFont::PreferNoShaping);
    setFont(font);
    // The hint was cut to the old font's widths, so it is cut again.
    fitHint();
}

} // namespace tarvolin
