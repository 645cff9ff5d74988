/*
 * Shows a cropped picture as an emoji on a dark and a light plate, takes a name for it and sends
 * both to the server. A change of the name runs refresh(), which asks error() what is wrong and
 * sets the note, the field's error state and the upload button from the answer. upload() runs as a
 * task: it raises m_busy while it waits, then closes the dialog or, when the name is taken, stores
 * it in m_taken for the next error(). The crop is applied here only in painting; the picture's
 * bytes are sent with the crop beside them.
 */
#include "ui/server_expressions/new_emoji_dialog.h"

#include "api/api_error.h"
#include "api/models/expressions.h"
#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/server_admin.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/dialog_frame.h"
#include "ui/common/explain.h"
#include "ui/common/toast.h"
#include "ui/pictures/fitted_view.h"
#include "ui/server_expressions/expression_blocks.h"
#include "ui/server_expressions/expression_rules.h"
#include "ui/server_expressions/server_expressions_metrics.h"
#include "ui/settings/settings_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tarvolin {

using namespace server_expressions_metrics;

namespace {

// The emoji as it would look in a theme: its label, set in a line of text, and large.
class Plate : public QWidget
{
public:
    Plate(const QString &label, PlateColours colours, const Fitted &fitted, QWidget *parent)
        : QWidget(parent), m_label(label), m_colours(colours), m_fitted(fitted)
    {
        // Four gaps, the label, the line of text and the large picture: 4 × 8 + 22 + 48 = 102,
        // plus the label's size. The plate has no layout that could work out a height for it.
        setMinimumHeight(plateGap * 4 + plateLabel.size + plateInline + plateLarge);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), plateRadius, TarvolinTheme::paletteOf(this).border,
                         QColor::fromRgba(m_colours.background));
        const L10n &l10n = L10n::of();
        qreal y = plateGap;
        p.setFont(TarvolinTheme::font(plateLabel));
        p.setPen(QColor::fromRgba(m_colours.label));
        p.drawText(QRectF(plateGap, y, width() - 2 * plateGap, plateLabel.size * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                   m_label);
        y += plateLabel.size * 1.4 + plateGap;
        const QFont line = TarvolinTheme::font(plateLine);
        p.setFont(line);
        p.setPen(QColor::fromRgba(m_colours.text));
        const QFontMetricsF metrics(line);
        // The spaces are part of the measured strings, so horizontalAdvance() leaves room between
        // the words and the picture.
        const QString before = l10n.inTextLower() + u' ';
        const QString after = u' ' + l10n.likeThis();
        qreal x = plateGap;
        // Centres the text on the inline picture's height. With an ascent of 12 and a descent of 4
        // the baseline is y + (22 + 12 - 4) / 2 = y + 15, so the letters span y + 3 to y + 19,
        // around the picture's middle at y + 11.
        const qreal baseline = y + (plateInline + metrics.ascent() - metrics.descent()) / 2;
        p.drawText(QPointF(x, baseline), before);
        x += metrics.horizontalAdvance(before);
        drawPicture(p, QRectF(x, y, plateInline, plateInline));
        x += plateInline;
        p.drawText(QPointF(x, baseline), after);
        y += plateInline + plateGap;
        drawPicture(p, QRectF(plateGap, y, plateLarge, plateLarge));
    }

private:
    // The crop square is the source and `box` the target, so the inline and the large picture show
    // the same part at different sizes.
    void drawPicture(QPainter &p, const QRectF &box) const
    {
        const Crop &crop = m_fitted.crop;
        FittedView::paintPart(&p, box, m_fitted.image, QRectF(crop.x, crop.y, crop.size, crop.size));
    }

    QString m_label;
    PlateColours m_colours;
    // Borrowed, not copied: it must refer to the dialog's m_fitted, which stays for as long as the
    // plates paint. The constructor's own `fitted` parameter is already moved from when they are
    // made.
    const Fitted &m_fitted;
};

} // namespace

NewEmojiDialog::NewEmojiDialog(Workspace &workspace, QString guildId, QString fileName, Fitted fitted, QWidget *parent)
    : QDialog(parent), m_ws(workspace), m_guildId(std::move(guildId)), m_fileName(std::move(fileName)),
      m_fitted(std::move(fitted))
{
    const L10n &l10n = L10n::of();
    setModal(true);
    setFixedWidth(dialogWidth);
    QVBoxLayout *column = DialogFrame(this, l10n.newEmoji(), partsGap, dialogPadding).column;

    auto *plates = new QHBoxLayout;
    plates->setSpacing(plateGap);
    plates->addWidget(new Plate(l10n.darkThemePlate(), darkPlate, m_fitted, this), 1);
    plates->addWidget(new Plate(l10n.lightThemePlate(), lightPlate, m_fitted, this), 1);
    column->addLayout(plates);

    auto *field = new QVBoxLayout;
    field->setSpacing(fieldGap);
    field->addWidget(new ThemedLabel(l10n.nameField(), meta, &TarvolinPalette::text, this));
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(fieldGap);
    nameLine->addWidget(new ThemedLabel(QStringLiteral(":"), tokens::labelLarge, &TarvolinPalette::textMuted, this));
    m_name = new QLineEdit(emojiNameOf(m_fileName), this);
    m_name->setMaxLength(expression_limits::nameMax);
    m_name->setAccessibleName(l10n.nameField());
    // Anything outside the name's letters is dropped as it is typed or pasted.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z0-9_]*")), m_name));
    nameLine->addWidget(m_name, 1);
    field->addLayout(nameLine);
    m_note = settingsLabel(QString(), meta, &TarvolinPalette::textMuted, this);
    field->addWidget(m_note);
    column->addLayout(field);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(l10n.cancel(), this);
    // Buttons in a QDialog are auto-default otherwise, and Return in the name field would then
    // also click one of them, beside what returnPressed starts.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_upload = new QPushButton(l10n.upload(), this);
    setLook(m_upload, looks::filled);
    m_upload->setAutoDefault(false);
    // Shared by the click and by Return. Return does not pass through the button, so the enabled
    // state that refresh() worked out is checked here; it also stops a second upload while one is
    // running.
    auto start = [this] {
        if (m_upload->isEnabled())
            m_ws.tasks().start([this] { return upload(); }, QStringLiteral("new emoji: upload"));
    };
    connect(m_upload, &QPushButton::clicked, this, start);
    connect(m_name, &QLineEdit::returnPressed, this, start);
    buttons->addWidget(cancel);
    buttons->addWidget(m_upload);
    column->addLayout(buttons);

    // Connected only after the note and the button exist, as refresh() writes to both.
    connect(m_name, &QLineEdit::textChanged, this, &NewEmojiDialog::refresh);
    followExpressions(m_ws, m_guildId, this, [this] { refresh(); });
    refresh();
    m_name->setFocus();
}

QString NewEmojiDialog::noteText() const
{
    return m_note->text();
}

// Gives the text of the problem, or an empty string when there is none. It compares with m_taken
// too, so a name the server refused stays marked until the user changes it.
QString NewEmojiDialog::error() const
{
    const QString name = m_name->text().trimmed();
    switch (emojiNameProblem(name, m_taken, m_ws.servers().expressionsOf(m_guildId))) {
    case EmojiNameProblem::None:
        return {};
    case EmojiNameProblem::Rule:
        return L10n::of().emojiNameRule();
    case EmojiNameProblem::Taken:
        return L10n::of().emojiNameTaken(name);
    }
    return {};
}

void NewEmojiDialog::refresh()
{
    const L10n &l10n = L10n::of();
    const QString problem = error();
    if (problem.isEmpty()) {
        // The side shown is capped at 128: a crop of 500 reads 128×128, while one of 96 stays
        // 96×96.
        const qint64 side = std::min<qint64>(m_fitted.crop.size, expression_limits::emojiSide);
        QString hint = m_fileName + QStringLiteral(" · ") + QString::number(side) + u'×' + QString::number(side)
                       + QStringLiteral(" · ") + l10n.kilobytesShort(kilobytes(m_fitted.bytes.size()));
        if (m_fitted.animated)
            hint += QStringLiteral(" · ") + l10n.animatedHint();
        m_note->setText(hint);
        m_note->setColourSlot(&TarvolinPalette::textMuted);
    } else {
        m_note->setText(problem);
        m_note->setColourSlot(&TarvolinPalette::danger);
    }
    setFieldError(m_name, !problem.isEmpty());
    // isEmojiName() is asked as well because an empty name counts as no problem yet and still must
    // not be sent.
    m_upload->setEnabled(problem.isEmpty() && isEmojiName(m_name->text().trimmed()) && !m_busy);
}

QCoro::Task<> NewEmojiDialog::upload()
{
    // The dialog may be destroyed while the request is awaited; no member may be touched after
    // that before this pointer is checked.
    QPointer self(this);
    // Taken before the wait: the field stays editable, and the answer is about the name that was
    // sent, not the one typed since.
    const QString name = m_name->text().trimmed();
    m_busy = true;
    refresh();
    std::exception_ptr failure;
    try {
        co_await m_ws.admin().createEmoji(m_guildId, m_fitted.bytes, name, m_fitted.crop);
    } catch (...) {
        // Kept for later so that success and failure both pass the check of `self` first, and so
        // that explain() can still read it for the toast.
        failure = std::current_exception();
    }
    if (!self)
        co_return;   // closed meanwhile: nothing more to show
    if (!failure) {
        accept();
        co_return;
    }
    // Lowered before the refresh() below, or the upload button would stay disabled after a
    // failure.
    m_busy = false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError &refusal) {
        if (refusal.error() == QStringLiteral("name_taken"))
            m_taken = name;
    } catch (...) {
    }
    refresh();
    // A taken name shows under the field; anything else as a toast.
    if (m_taken != name)
        toast(this, explain(L10n::of(), failure));
}

} // namespace tarvolin
