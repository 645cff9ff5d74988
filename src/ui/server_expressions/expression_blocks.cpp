/*
 * Builds the shared pieces of the expression pages: head, body, table rows, row buttons and the
 * name editor. A page calls ExpressionPage::follow() with a text describing its rows; only when
 * that text changes are the rows replaced, by loading bars or by what the page's `build` passes to
 * showRows(). Old rows are hidden at once and deleted later, because the call often starts in a
 * button or editor inside them. followExpressions() supplies the signal that makes a page call
 * again, and runInDialog() carries a dialog through its write.
 */
#include "ui/server_expressions/expression_blocks.h"

#include "design_system/looks.h"
#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/attempt.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_expressions_metrics;

// One signal serves all servers, so the id is compared on each change. It is captured by copy
// because the lambda outlives the caller's reference.
void followExpressions(Workspace &workspace, const QString &guildId, QObject *receiver, std::function<void()> refresh)
{
    QObject::connect(&workspace.servers(), &Servers::expressionsChanged, receiver,
                     [guildId, refresh = std::move(refresh)](const QString &changed) {
                         if (changed == guildId)
                             refresh();
                     });
}

// Filled to count / limit; empty when the limit is 0.
class CountBar : public QWidget
{
public:
    using QWidget::QWidget;

    void setShare(double share)
    {
        // Clamped so that a count above the limit, such as 55 of 50, fills the bar and does not
        // run past its end.
        m_share = std::clamp(share, 0.0, 1.0);
        update();
    }
    QSize sizeHint() const override { return {headTextMax, countBarHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        p.setBrush(palette.border);
        p.drawRoundedRect(rect(), radius, radius);
        p.setBrush(palette.accent);
        // Drawn over the full-width track: at a share of 0.25 a bar 200 wide shows 50 in the
        // accent colour.
        p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), radius, radius);
    }

private:
    double m_share = 0;
};

// Lays out the texts, the button, the count and the bar. The count stays blank until the first
// setCount(), which ExpressionPage::follow() makes.
ExpressionHead::ExpressionHead(const QString &title, const QString &description, const QString &addLabel,
                               std::function<void()> onAdd, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lineGap);
    auto *top = new QHBoxLayout;
    top->setSpacing(headGap);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(lineGap);
    auto *heading = settingsLabel(title, server_expressions_metrics::title, &TarvolinPalette::text, this);
    heading->setAccessibleDescription(QStringLiteral("heading"));
    heading->setMaximumWidth(headTextMax);
    texts->addWidget(heading);
    auto *about = settingsLabel(description, meta, &TarvolinPalette::textMuted, this);
    about->setMaximumWidth(headTextMax);
    texts->addWidget(about);
    top->addLayout(texts, 1);
    // The capped lines keep to the start; what they leave goes here, not round them.
    top->addStretch();
    m_add = new QPushButton(addLabel, this);
    TarvolinIcon::setLeadingIcon(m_add, TarvolinIcon::icon(QStringLiteral("upload"), TarvolinTheme::paletteOf().accentText));
    setLook(m_add, looks::filled);
    // Maximum keeps the button from growing past its own width when the row has space to spare.
    m_add->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_add, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] { onAdd(); });
    top->addWidget(m_add, 0, Qt::AlignTop);
    column->addLayout(top);
    m_count = new ThemedLabel(QString(), meta, &TarvolinPalette::textMuted, this);
    column->addWidget(m_count);
    m_bar = new CountBar(this);
    m_bar->setFixedHeight(countBarHeight);
    m_bar->setMaximumWidth(headTextMax);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    // As in the top row, this takes what the capped bar leaves, so the bar keeps to the start.
    barRow->addStretch();
    column->addLayout(barRow);
}

void ExpressionHead::setCount(int count, int limit)
{
    // At the limit the button goes off: 50 of 50 disables it, and so does a limit of 0.
    m_add->setEnabled(count < limit);
    m_count->setText(L10n::of().countOfLimit(QString::number(count), QString::number(limit)));
    // The cast avoids integer division, which would give 0 for any count under the limit; the test
    // avoids dividing by 0.
    m_bar->setShare(limit > 0 ? double(count) / limit : 0);
}

QString ExpressionHead::countText() const
{
    return m_count->text();
}

ExpressionPage::ExpressionPage(ExpressionHead *head, QWidget *parent) : QWidget(parent), m_head(head)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_body = new SettingsBody(this);
    m_body->column()->setMaximumWidth(pageMaxWidth);
    fill->addWidget(m_body);
    // The head goes in first and is never replaced; replaceRows() adds each new set of rows after
    // it.
    m_body->add(head);
    m_body->addSpace(headGap);
}

// `owner` must not have a layout yet, since this installs one on it.
ExpressionPage *ExpressionPage::filling(QWidget *owner, ExpressionHead *head)
{
    auto *page = new ExpressionPage(head, owner);
    auto *fill = new QHBoxLayout(owner);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    return page;
}

bool ExpressionPage::follow(const QString &shape, int count, int limit, const std::function<void()> &build)
{
    // Set before the shape is compared, so the head is right even when the rows are kept.
    m_head->setCount(count, limit);
    // m_shape starts without a value, which equals no text, not even an empty one. That is why a
    // first call with an empty shape still shows the loading rows.
    if (m_shape == shape)
        return false;
    m_shape = shape;
    if (shape.isEmpty())
        showLoading();
    else
        build();
    return true;
}

// Leaves m_shape as it is. Called by itself over finished rows, it would stay in view until the
// shape changes, so go through follow().
void ExpressionPage::showLoading()
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < boneRows; ++i)
        column->addWidget(boneRow(rows));
    replaceRows(rows);
}

// Puts the rows in one holder, so that the next change can drop them together. `empty` is used
// only when there are no rows; pass null otherwise, as the emoji page does.
void ExpressionPage::showRows(const QList<QWidget *> &rows, QWidget *empty)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (rows.isEmpty() && empty)
        column->addWidget(empty);
    for (QWidget *row : rows)
        column->addWidget(row);
    replaceRows(holder);
}

void ExpressionPage::replaceRows(QWidget *rows)
{
    // The head stays; the rows under it are made anew.
    if (m_rows) {
        // Hidden now so that old and new rows are not seen together, but deleted later: saving a
        // name gets here from a signal of the row's own editor or button, which must outlive that
        // call.
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = rows;
    m_body->add(rows);
    // A child added to a widget that is already visible stays hidden until it is shown.
    rows->show();
}

TableRow::TableRow(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(rowMinHeight);
    m_line = new QHBoxLayout(this);
    // The bottom margin keeps the cells clear of the divider that paintEvent() draws there.
    m_line->setContentsMargins(0, 0, 0, tokens::thinLine);
    m_line->setSpacing(cellGap);
}

void TableRow::addCell(QWidget *cell, std::optional<int> width)
{
    cell->setParent(this);
    if (width && *width > 0)
        cell->setFixedWidth(*width);
    // Tests whether a width was given, not its value: a width of 0 also gets no stretch, and the
    // cell keeps its own size.
    m_line->addWidget(cell, width ? 0 : 1, Qt::AlignVCenter);
}

void TableRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - tokens::thinLine, width(), tokens::thinLine), TarvolinTheme::paletteOf(this).border);
}

QWidget *boneRow(QWidget *parent)
{
    auto *row = new TableRow(parent);
    row->addCell(new Bone(boneSquare, boneSquare, boneRadius), 0);
    row->addCell(new Bone(boneName, boneNameHeight, boneRadius), 0);
    // An empty cell that takes the free space and pushes the last bar to the row's end, where the
    // author line goes.
    row->addCell(new QWidget, std::nullopt);
    row->addCell(new Bone(boneBy, boneByHeight, boneRadius), 0);
    return row;
}

QWidget *byLine(const QString &author, const QDateTime &time, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(lineGap);
    // The day is taken in local time: 23:30 UTC on 5 March reads as 6 March one hour further east.
    // Month names follow the app's language, not the system's.
    const QString day = QLocale(L10n::of().localeName()).toString(time.toLocalTime().date(), QStringLiteral("d MMM"));
    if (!author.isEmpty())
        layout->addWidget(new Avatar({.name = author, .size = byAvatar}, line));
    layout->addWidget(new ElidedLabel(author.isEmpty() ? day : author + QStringLiteral(" · ") + day, meta,
                                      &TarvolinPalette::textMuted, line),
                      1);
    return line;
}

QWidget *rowAction(const QString &icon, const QString &tooltip, std::function<void()> action, QWidget *parent)
{
    auto *button = new IconAction(icon, tooltip, std::move(action), {}, false, parent);
    // Its own least size, which the sheet counts inside the button's thin frame: the style's least
    // button size would outgrow the row and draw the icon below its centre.
    button->setStyleSheet(QStringLiteral("min-width: %1px; min-height: %1px;").arg(actionButton - 2 * tokens::thinLine));
    button->setFixedSize(actionButton, actionButton);
    button->setIconSize(QSize(actionIcon, actionIcon));
    // The button shows only an icon, so screen readers need the tooltip's text as its name.
    button->setAccessibleName(tooltip);
    return button;
}

QWidget *rowActions(bool editing, const QString &shown, RowCalls calls, QWidget *parent)
{
    const L10n &l10n = L10n::of();
    auto *actions = new QWidget(parent);
    auto *line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(actionGap);
    // While editing there is no button for cancelling; Escape in the RenameBox does that.
    if (editing) {
        line->addWidget(rowAction(QStringLiteral("check"), l10n.save(), std::move(calls.save), actions));
    } else {
        line->addWidget(rowAction(QStringLiteral("edit"), l10n.renameNamed(shown), std::move(calls.rename), actions));
        line->addWidget(rowAction(QStringLiteral("trash"), l10n.deleteNamed(shown), std::move(calls.remove), actions));
    }
    return actions;
}

// Waits for `action` and then closes or frees the dialog. The dialog may be destroyed during the
// wait, so it is watched through a QPointer and neither it nor setBusy is touched once it is gone.
QCoro::Task<> runInDialog(QDialog *dialog, QCoro::Task<> action, std::function<void(bool busy)> setBusy)
{
    QPointer<QDialog> self(dialog);
    setBusy(true);
    const bool done = co_await attempt(dialog, std::move(action));
    if (!self)
        co_return;
    if (done) {
        // Closes while still busy, so the form is not usable again for a moment after it
        // succeeded.
        self->accept();
        co_return;
    }
    setBusy(false);
}

RenameBox::RenameBox(const QString &text, const QString &prefix, QWidget *parent)
    : QLineEdit(text, parent), m_prefix(prefix)
{
    setFixedHeight(renameHeight);
    setMaxLength(expression_limits::nameMax);
    const QFont font = TarvolinTheme::font(rowName);
    setFont(font);
    // Reserves the prefix's width to the left of the typed text. The prefix is never part of
    // text(), so callers get "cat" and not ":cat", and the length limit counts the name alone.
    if (!prefix.isEmpty())
        setTextMargins(QFontMetrics(font).horizontalAdvance(prefix), 0, 0, 0);
    connect(this, &QLineEdit::returnPressed, this, &RenameBox::submitted);
}

void RenameBox::paintEvent(QPaintEvent *event)
{
    // The base class paints first; its background would otherwise cover the prefix.
    QLineEdit::paintEvent(event);
    if (m_prefix.isEmpty())
        return;
    QPainter p(this);
    p.setPen(TarvolinTheme::paletteOf(this).textMuted);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    p.drawText(QRect(inside.left() - textMargins().left(), inside.top(), textMargins().left(), inside.height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_prefix);
}

bool RenameBox::event(QEvent *event)
{
    // Escape belongs to the editor, not to the dialog around the page.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press to this box
        // instead of firing a shortcut bound to it. keyPressEvent() then handles it.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void RenameBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // An ignored key press would travel up to the parents, and a QDialog closes on Escape.
        event->accept();
        Q_EMIT cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tarvolin
