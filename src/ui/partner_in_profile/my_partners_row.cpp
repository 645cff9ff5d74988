/*
 * Draws a rounded box that tells whether the account may be suggested to others and offers two
 * buttons into the partner settings. The constructor builds both visibility icons and an empty
 * label, and refresh fills them from the partner settings, at first and again on each change
 * signal. Both buttons go through openSettings, which differs for them only in the preview flag.
 */
#include "ui/partner_in_profile/my_partners_row.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/settings_hook.h"
#include "state/store/workspace.h"
#include "ui/common/themed_icon.h"
#include "ui/common/wrap_layout.h"
#include "ui/partners/partner_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kPadding = 12;
constexpr int kLineGap = 4;
constexpr int kRadius = 7;

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default a label guesses whether its text is rich text; this shows any markup characters
    // as they are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

MyPartnersRow::MyPartnersRow(Workspace &workspace, QWidget *parent)
    : QWidget(parent), m_ws(workspace)
{
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kLineGap);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new ThemedIcon(QStringLiteral("users"), 16, &TarvolinPalette::textSecondary, this));
    QLabel *title = plain(l10n.partners(), this);
    title->setFont(TarvolinTheme::font(tokens::labelLarge.withWeight(tokens::bold)));
    head->addWidget(title, 1);
    column->addLayout(head);
    auto *seen = new QHBoxLayout;
    seen->setSpacing(6);
    // Both icons are made once and share one place in the line; refresh shows exactly one of them.
    m_shown = new ThemedIcon(QStringLiteral("eye"), 14, &TarvolinPalette::successText, this);
    m_hidden = new ThemedIcon(QStringLiteral("eye-off"), 14, &TarvolinPalette::textSecondary, this);
    seen->addWidget(m_shown, 0, Qt::AlignTop);
    seen->addWidget(m_hidden, 0, Qt::AlignTop);
    m_visibility = plain(QString(), this);
    const PartnerTextStyle meta = partnerMeta(TarvolinTheme::paletteOf(this));
    m_visibility->setFont(meta.font);
    seen->addWidget(m_visibility, 1);
    column->addLayout(seen);
    auto *buttons = new QWidget(this);
    auto *wrap = new WrapLayout(kLineGap, buttons, WrapLayout::Rows::Start);
    auto *setUp = new QPushButton(l10n.setUp(), buttons);
    connect(setUp, &QPushButton::clicked, this, [this] { openSettings(false); });
    auto *preview = new QPushButton(l10n.howOthersSeeMe(), buttons);
    connect(preview, &QPushButton::clicked, this, [this] { openSettings(true); });
    wrap->addWidget(setUp);
    wrap->addWidget(preview);
    column->addWidget(buttons);
    // Connected before sync, so that even a change announced during that call reaches the row. The
    // refresh after it fills the line from the settings at hand, without waiting for an answer.
    connect(&m_ws.partners(), &Partners::changed, this, &MyPartnersRow::refresh);
    m_ws.partners().sync();
    refresh();
}

void MyPartnersRow::refresh()
{
    const L10n &l10n = L10n::of();
    const bool shown = m_ws.partners().settings().showMe;
    m_shown->setVisible(shown);
    m_hidden->setVisible(!shown);
    m_visibility->setText(shown ? l10n.youMayBeSuggested() : l10n.youAreSuggestedToNoOne());
}

void MyPartnersRow::openSettings(bool preview)
{
    // Closing the dialog below may take this row with it, so the workspace is held in a local and
    // no member is read after the close.
    Workspace &ws = m_ws;
    // Written on both ways in, so a true left from an earlier request for the preview does not
    // carry over to a plain opening.
    ws.partners().openPreview = preview;
    // The profile holding the row goes first; the settings then open on the partners page.
    for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
        // Only the nearest dialog around the row is closed. With none among the parents the loop
        // runs out and the settings open all the same.
        if (auto *dialog = qobject_cast<QDialog *>(at)) {
            dialog->close();
            break;
        }
    }
    SettingsHook::open(ws, L10n::of().partners());
}

void MyPartnersRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is read at every paint, not stored, so a repaint is enough to take up another
    // palette.
    p.setBrush(TarvolinTheme::paletteOf(this).hover);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

} // namespace tarvolin
