// Message markup through its layout on arbitrary text: the blocks built into text layouts with
// their mentions, emoji, spoilers and code, laid out at a width, painted, hit-tested and read
// back. The first byte picks UTF-8 or raw UTF-16 and which spoilers are shown; the second, the
// width.
#include "fuzz_support.h"

#include "design_system/palette.h"
#include "l10n/l10n.h"
#include "ui/chat/markdown_layout.h"
#include "ui/chat/mention_scope.h"

#include <QImage>
#include <QPainter>

using namespace tarvolin;

namespace {

// Built once and shared by all inputs. MarkdownInputs takes its address, so it must outlive each
// layout. The lookups answer by the form of the id, so that arbitrary text reaches both known and
// unknown names.
const MentionScope &scope()
{
    static const MentionScope shared{
        .meId = QStringLiteral("1"),
        .personName = [](const QString &id) -> std::optional<QString> {
            // An id of odd length, such as 123, is known and 12 is not. The name holds tags, so a
            // layout that took names for markup would meet them here.
            return id.size() % 2 ? std::optional(QStringLiteral("<b>Anna</b>")) : std::nullopt;
        },
        .onPerson = {},
        .roleOf = [](const QString &id) -> std::optional<MentionScope::RoleLook> {
            // Only ids whose length divides by three have a look. The own role 10 has two digits,
            // so it is an own role without one.
            if (id.size() % 3)
                return std::nullopt;
            return MentionScope::RoleLook{QColor(Qt::red), QStringLiteral("Team")};
        },
        .ownRoleIds = {QStringLiteral("10")},
        .channelName = [](const QString &id) -> std::optional<QString> {
            return id.endsWith(u'0') ? std::optional(QStringLiteral("general")) : std::nullopt;
        },
        .onChannel = {},
        // No address: the pictures stay placeholders, and nothing is fetched.
        .emojiUrl = [](const QString &) -> std::optional<QString> { return std::nullopt; },
        .onLink = {},
    };
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start(fuzz::App::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two bytes steer the run, so a shorter input has no text part; exactly two bytes give an
    // empty text. The upper bound limits the work of one input.
    if (size < 2 || size > 4096)
        return 0;
    MarkdownInputs inputs;
    // The low three bits choose the text form, the trailing note and the scope; the high four give
    // a number from 0 to 15. A first byte of 0x35 means UTF-16, no note, a scope and revealed {0,
    // 3}.
    inputs.text = fuzz::text(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2), data[0] & 1);
    inputs.trailing = data[0] & 2 ? QStringLiteral(" (edited)") : QString();
    inputs.scope = data[0] & 4 ? &scope() : nullptr;
    inputs.palette = TarvolinPalette::dark();
    inputs.revealed = {0, int(data[0] >> 4)};
    inputs.l10n = &L10n::of();
    MarkdownLayout layout(inputs);

    // Runs from 20 to 785, as the byte adds up to 255 * 3.
    const qreal width = 20 + data[1] * 3;
    const qreal height = layout.layOut(width);
    fuzz::require(height >= 0 && height == layout.height(), "a negative or unsettled height");
    fuzz::require(layout.paragraphCount() >= 0, "a negative paragraph count");
    for (int i = 0; i < layout.paragraphCount(); ++i)
        layout.paragraph(i);

    // The canvas is 64 pixels high whatever the layout's height; the painter clips what falls
    // below.
    QImage canvas(int(width) + 1, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const TextSpot start{};
    const TextSpot end = layout.end();
    // An empty text may have both at the same spot, so equality is allowed.
    fuzz::require(start <= end, "the end lies before the start");
    layout.paint(&painter, QPointF(0, 0), nullptr, TextRange{start, end});
    painter.end();

    // One point before the layout, one in its middle and one past its far corner. The outer ones
    // must still give a spot within the text.
    for (const QPointF point : {QPointF(-5, -5), QPointF(width / 2, height / 2), QPointF(width + 5, height + 5)}) {
        layout.targetAt(point);
        const TextSpot spot = layout.spotAt(point);
        fuzz::require(spot <= end, "a spot past the end");
        layout.pointOf(spot);
        layout.plainBetween(start, spot);
    }
    layout.plainBetween(start, end);
    // The middle need not lie on a code block, so the call has to cope with finding nothing to
    // scroll.
    layout.scrollCodeAt(QPointF(width / 2, height / 2), 10);
    layout.spoken();
    layout.pictureAddresses();
    return 0;
}
