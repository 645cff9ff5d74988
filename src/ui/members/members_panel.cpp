#include "ui/members/members_panel.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "state/calls.h"
#include "state/people.h"
#include "state/place.h"
#include "state/servers.h"
#include "state/workspace.h"
#include "ui/common/panel_header.h"
#include "ui/common/picture_cache.h"
#include "ui/common/surface_fill.h"
#include "ui/common/views_metrics.h"
#include "ui/members/members_metrics.h"
#include "ui/skeletons/people_skeleton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolin {

using namespace members_metrics;

namespace {
int lineOf(const tokens::TextStyle &style)
{
    return int(std::ceil(style.size * style.lineHeight));
}

void drawText(QPainter &p, const QRect &box, const QString &text, const tokens::TextStyle &style, const QColor &colour)
{
    const QFont font = TarvolinTheme::font(style);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
}
}  // namespace

MemberListView::MemberListView(QWidget *parent) : PaintedRows(parent), m_pictures(PictureCache::of())
{
    setBottomInset(bottomInset);
    connect(&m_pictures, &PictureCache::settled, viewport(), [this] { viewport()->update(); });
}

void MemberListView::setRows(QList<MemberRow> rows)
{
    m_rows = std::move(rows);
    rowsChanged();
}

int MemberListView::labelOf(bool offline) const
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (m_rows[row].kind == MemberRow::Kind::Label && m_rows[row].offline == offline)
            return row;
    }
    return -1;
}

int MemberListView::groupEnd(int label) const
{
    int end = label + 1;
    while (end < int(m_rows.size()) && m_rows[end].kind == MemberRow::Kind::Member)
        ++end;
    return end;
}

bool MemberListView::placeMember(MemberRow row)
{
    const auto held = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const MemberRow &shown) {
        return shown.kind == MemberRow::Kind::Member && shown.accountId == row.accountId;
    });
    if (held == m_rows.cend())
        return false;
    const int index = int(held - m_rows.cbegin());
    if (held->offline == row.offline && held->text == row.text) {
        m_rows[index] = std::move(row);
        rowsUpdatedInPlace({index});
        return true;
    }
    const int from = labelOf(m_rows[index].offline);
    const int to = labelOf(row.offline);
    if (from < 0 || to < 0 || groupEnd(from) - from < 3)
        return false;
    m_rows.removeAt(index);
    const int target = labelOf(row.offline);
    // After the members whose lower-cased names sort before or equal to this one.
    const QString key = row.text.toLower();
    const auto first = m_rows.begin() + target + 1;
    const auto last = m_rows.begin() + groupEnd(target);
    const auto at = std::upper_bound(first, last, key, [](const QString &name, const MemberRow &shown) {
        return name < shown.text.toLower();
    });
    const int placed = int(at - m_rows.begin());
    m_rows.insert(placed, std::move(row));
    QList<int> updated;
    for (const bool group : {false, true}) {
        const int label = labelOf(group);
        m_rows[label].text = member_rows::groupLabel(group, groupEnd(label) - label - 1);
        updated.append(label);
    }
    rowsShiftedFrom(std::min(index, placed));
    updated.append(placed);
    rowsUpdatedInPlace(updated);
    return true;
}

int MemberListView::rowHeight(int row) const
{
    return m_rows[row].kind == MemberRow::Kind::Label ? labelHeight : rowHeightPx;
}

QRect MemberListView::ownerRect(const QRect &rect) const
{
    return {rect.right() + 1 - paddingX - ownerIcon, rect.top() + (rect.height() - ownerIcon) / 2, ownerIcon, ownerIcon};
}

void MemberListView::paintRow(QPainter &p, int index, const QRect &rect)
{
    const MemberRow &row = m_rows[index];
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (row.kind == MemberRow::Kind::Label) {
        const QRect line(rect.left() + paddingX, rect.bottom() + 1 - lineOf(views_metrics::groupLabel) - labelBelow,
                         rect.width() - 2 * paddingX, lineOf(views_metrics::groupLabel));
        drawText(p, line, row.text, views_metrics::groupLabel, palette.textMuted);
        p.restore();
        return;
    }
    const bool focused = index == currentRow() && hasFocus();
    if (index == hoveredRow() || focused) {
        p.setPen(focused ? QPen(palette.focus, tokens::thinLine) : Qt::NoPen);
        p.setBrush(palette.hover);
        p.drawRoundedRect(QRectF(rect.adjusted(hoverInset, 0, -hoverInset, 0)).adjusted(0.5, 0.5, -0.5, -0.5),
                          views_metrics::navRowRadius, views_metrics::navRowRadius);
    }
    if (row.offline)
        p.setOpacity(offlineOpacity);
    const QRect inner = rect.adjusted(paddingX, paddingY, -paddingX, -paddingY);
    Avatar::paint(&p, QPointF(inner.left(), inner.top() + (inner.height() - row.avatar.size) / 2), row.avatar, palette,
                  m_pictures);
    int right = inner.right();
    if (row.owner) {
        const QRect owner = ownerRect(rect);
        p.drawPixmap(owner.topLeft(), TarvolinIcon::pixmap(QStringLiteral("owner"), ownerIcon, palette.amberText,
                                                          devicePixelRatioF()));
        right = owner.left() - textGap;
    }
    const int left = inner.left() + int(row.avatar.size) + avatarGap;
    const bool twoLines = !row.offline && (!row.voiceChannel.isEmpty() || !row.line.isEmpty());
    const int nameHeight = lineOf(nameText);
    const int total = nameHeight + (twoLines ? lineOf(lineText) : 0);
    const int top = inner.top() + (inner.height() - total) / 2;
    const QColor name = row.colour ? QColor::fromRgb(QRgb(*row.colour & 0xffffff)) : palette.text;
    drawText(p, QRect(left, top, right - left + 1, nameHeight), row.text, nameText, name);
    if (twoLines) {
        QRect second(left, top + nameHeight, right - left + 1, lineOf(lineText));
        if (!row.voiceChannel.isEmpty()) {
            p.drawPixmap(QPoint(second.left(), second.top() + (second.height() - voiceIcon) / 2),
                         TarvolinIcon::pixmap(QStringLiteral("volume"), voiceIcon, palette.successText,
                                              devicePixelRatioF()));
            second.setLeft(second.left() + voiceIcon + voiceGap);
            drawText(p, second, L10n::of().inVoice(row.voiceChannel), lineText,
                     palette.textSecondary);
        } else {
            drawText(p, second, row.line, lineText, palette.textSecondary);
        }
    }
    p.restore();
}

PaintedRows::RowAccess MemberListView::accessOf(int index) const
{
    const MemberRow &row = m_rows[index];
    RowAccess access;
    access.name = row.text;
    access.button = row.kind == MemberRow::Kind::Member;
    QStringList details;
    if (row.owner)
        details << L10n::of().serverOwner();
    if (!row.voiceChannel.isEmpty())
        details << L10n::of().inVoice(row.voiceChannel);
    else if (!row.line.isEmpty())
        details << row.line;
    access.value = details.join(u", ");
    return access;
}

QString MemberListView::toolTipAt(int index, QPoint point) const
{
    const MemberRow &row = m_rows[index];
    if (row.owner && ownerRect(rowRect(index)).contains(point))
        return L10n::of().serverOwner();
    return {};
}

MembersPanel::MembersPanel(Workspace &store, PersonActions &people, QWidget *parent)
    : QWidget(parent), m_store(store), m_people(people)
{
    new SurfaceFill(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PanelHeader(L10n::of().members(), nullptr, {}, this);
    column->addWidget(m_header);
    // Most changes of the store (messages, typing, reads) leave the list as it is: it is built
    // again only when what it shows may have changed.
    connect(&m_store, &Workspace::changed, this, [this] {
        if (inputsNow() != m_inputs)
            refresh();
    });
    connect(&m_store.servers(), &Servers::membersChanged, this, &MembersPanel::refresh);
    connect(&m_store.people(), &People::presencesChanged, this, &MembersPanel::onAccounts);
    connect(&m_store.people(), &People::presencesReset, this, &MembersPanel::refresh);
    connect(&m_store.calls(), &Calls::voiceStatesChanged, this,
            [this](const QString &, const QString &accountId) { onAccounts({accountId}); });
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        auto *header = new PanelHeader(L10n::of().members(), nullptr, {}, this);
        delete layout()->replaceWidget(m_header, header);
        m_header->deleteLater();
        m_header = header;
        refresh();
    });
    refresh();
}

QString MembersPanel::inputsNow() const
{
    // The place, the server's owner, roles and channels; presences and voice channels come one
    // account at a time.
    const Place &place = m_store.place();
    QString key = place.guildId().value_or(QString()) + u'/' + place.channelId().value_or(QString());
    size_t server = 0;
    if (const GuildView *view = place.guild()) {
        server = qHash(view->guild.ownerId);
        for (const Role &role : view->roles)
            server = qHashMulti(server, role.id, role.position, role.color.value_or(-1), role.everyone);
    }
    if (const std::optional<Channel> channel = place.channel())
        server = qHashMulti(server, channel->isPrivate, channel->see.join(u','));
    return key + u'/' + QString::number(server);
}

void MembersPanel::onAccounts(const QList<QString> &accountIds)
{
    const std::optional<QString> &guildId = m_store.place().guildId();
    if (m_store.isDisposed() || !guildId || !m_view)
        return;
    // Many at once: reading the list whole is cheaper.
    constexpr qsizetype kFew = 32;
    if (accountIds.size() > kFew) {
        refresh();
        return;
    }
    for (const QString &accountId : accountIds) {
        std::optional<MemberRow> row = member_rows::rowOf(m_store, accountId);
        if (row && !m_view->placeMember(std::move(*row))) {
            refresh();
            return;
        }
    }
}

void MembersPanel::refresh()
{
    if (m_store.isDisposed())
        return;
    m_inputs = inputsNow();
    std::optional<QList<MemberRow>> rows = member_rows::build(m_store);
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (!rows) {
        if (m_view) {
            m_view->hide();
            m_view->deleteLater();
        }
        if (!m_placeholder) {
            auto *scroll = new QScrollArea(this);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            auto *skeleton = new PeopleSkeleton(skeletonRows, true);
            skeleton->setContentsMargins(skeletonInset, skeletonInset, skeletonInset, skeletonInset);
            scroll->setWidget(skeleton);
            m_placeholder = scroll;
            column->addWidget(m_placeholder, 1);
        }
        return;
    }
    if (m_placeholder) {
        m_placeholder->hide();
        m_placeholder->deleteLater();
    }
    if (!m_view) {
        m_view = new MemberListView(this);
        if (m_people.canOpenProfile()) {
            connect(m_view, &PaintedRows::activated, this, [this](int index) {
                const QRect row = m_view->rowRect(index);
                const QRect anchor(m_view->viewport()->mapToGlobal(row.topLeft()), row.size());
                m_people.openProfile(m_view.data(), anchor, m_view->rows().value(index).accountId);
            });
        }
        if (m_people.canOpenMemberMenu()) {
            connect(m_view, &PaintedRows::menuAsked, this, [this](int index, QPoint position) {
                const std::optional<QString> &guildId = m_store.place().guildId();
                const Member *member =
                    guildId ? m_store.servers().member(*guildId, m_view->rows().value(index).accountId) : nullptr;
                if (member)
                    m_people.openMemberMenu(m_view.data(), position, *guildId, *member);
            });
        }
        column->addWidget(m_view, 1);
    }
    m_view->setRows(std::move(*rows));
}

} // namespace tarvolin
