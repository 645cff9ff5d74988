// Message markup on arbitrary text: the block split, the inline pieces down to the innermost,
// the plain preview, code colouring, the typed query and insertion, and both wire conversions.
// The first byte picks how the rest becomes text (UTF-8, or raw UTF-16 with lone surrogates),
// the caret of the typed query and the fence tag.
#include "l10n/l10n_en.h"
#include "ui/text/code_highlighter.h"
#include "ui/text/expression_text.h"
#include "ui/text/markup.h"
#include "ui/composer/mention_choices.h"
#include "ui/text/plain_text.h"
#include "ui/text/wire_forms.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace tarvolin;

namespace {

// Aborts rather than throws, so that the fuzzer sees a crash and keeps the input.
void require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// Compares addresses, not contents: a part must be a view into the same buffer, and an equal copy
// elsewhere fails. An empty part passes wherever it points, as it may have no address at all.
bool inside(QStringView part, QStringView whole)
{
    return part.isEmpty()
        || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// Scans one text for inline pieces and calls itself on the body of each container. Views are
// passed down, so the string they point into must stay alive and unchanged until the outermost
// call returns.
void walk(QStringView text, int depth)
{
    markup::InlineScanner scanner(text);
    markup::InlineMatch match;
    qsizetype done = 0;
    while (scanner.next(match)) {
        // Pieces come in order and never overlap. One at 2 of length 5 sets done to 7, so the next
        // may start at 7 but not at 6. A length above zero makes sure that the loop moves on.
        require(match.start >= done && match.length > 0 && match.start + match.length <= text.size(),
                "pieces overlap or leave their text");
        require(inside(match.body, text.mid(match.start, match.length))
                    && inside(match.extra, text.mid(match.start, match.length)),
                "a piece points outside itself");
        done = match.start + match.length;
        if (markup::isContainer(match.kind)) {
            // Each inner text is strictly shorter than its outer one, which is what makes the
            // recursion end.
            require(match.body.size() < text.size(), "an inner text is not shorter");
            walk(match.body, depth + 1);
        }
    }
}

void checkBlocks(const QString &text)
{
    const QList<markup::Block> all = markup::blocks(text);
    // Even an empty text must give at least one block.
    require(!all.isEmpty(), "no blocks");
    for (const markup::Block &block : all) {
        std::visit([](const auto &b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, markup::Code>) {
                // The runs must tile the code from its first unit to its last. For ten units, (0,
                // 4) and (4, 6) pass, while (0, 4) and (5, 5) leave a gap at 4. Runs of length
                // zero are allowed.
                qsizetype next = 0;
                for (const CodeRun &run : highlight(b.text, b.lang)) {
                    require(run.start == next && run.length >= 0, "code runs leave gaps");
                    next = run.start + run.length;
                }
                require(next == b.text.size(), "code runs do not cover the code");
            } else {
                // Code is taken literally, so only the other kinds of block are searched for
                // inline pieces.
                walk(b.text, 0);
            }
            if constexpr (std::is_same_v<B, markup::Heading>)
                require(b.level >= 1 && b.level <= 3, "a heading level out of range");
            if constexpr (std::is_same_v<B, markup::Item>)
                require(b.level >= 0 && b.level <= 2, "an item level out of range");
        }, block);
    }
}

void checkPlain(const QString &text)
{
    // Ids of odd length have a name and the others none, so the preview meets both cases.
    const QString plain = plainText(text, [](const QString &id) -> std::optional<QString> {
        return id.size() % 2 ? std::optional(QStringLiteral("Name")) : std::nullopt;
    }, L10nEn::instance());
    // One line: single spaces between words, none at the ends, no other white space.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (!markup::isSpace(plain[i]))
            continue;
        // In "a b" the space at 1 passes; in "a  b" it fails, as another space follows. The size
        // is tested before plain[i + 1] is read, so a trailing space fails without a read past the
        // end.
        require(plain[i] == u' ' && i > 0 && i + 1 < plain.size() && plain[i + 1] != u' ',
                "the preview is not one trimmed line");
    }
    onlyEmoji(text);
    isGif(text);
}

Member member(const char *id, const char *username)
{
    Member m;
    m.accountId = QString::fromLatin1(id);
    m.username = QLatin1String(username);
    m.displayName = m.username;
    return m;
}

// Runs both conversions, first with nothing to refer to and then with a few fixed names, and after
// that the typed query at the caret. The caret must lie between 0 and the text's size.
void checkWire(const QString &text, qsizetype caret)
{
    // Nothing to refer to: both conversions leave the text as it is.
    require(toWire(text, {}, {}, {}) == text, "toWire changed a text with nothing to refer to");
    require(fromWire(text, {}) == text, "fromWire changed a text without names");

    // The names are chosen to be awkward: one with a dot, and below a role name with a space and
    // parentheses.
    static const QList<Member> people{member("1", "anna"), member("2", "bob.b")};
    Role team;
    team.id = QStringLiteral("10");
    team.name = QStringLiteral("Team (lead)");
    // This role keeps an empty name, which a plain search would find at every position of the
    // text.
    Role empty;
    empty.id = QStringLiteral("11");
    Channel general;
    general.id = QStringLiteral("20");
    general.name = QStringLiteral("general");
    const QString wire = toWire(text, people, {general}, {team, empty});
    // Knows only person 1 and role 10, so references to person 2 or role 11 take the path of an
    // unknown name. Each channel id has a name.
    ReferenceNames names;
    names.username = [](const QString &id) -> std::optional<QString> {
        return id == u"1" ? std::optional(QStringLiteral("anna")) : std::nullopt;
    };
    names.roleName = [](const QString &id) -> std::optional<QString> {
        return id == u"10" ? std::optional(QStringLiteral("Team (lead)")) : std::nullopt;
    };
    names.channelName = [](const QString &) { return std::optional(QStringLiteral("general")); };
    // No round trip is asked for: the typed text may itself hold references, so only a clean
    // return counts.
    fromWire(wire, names);

    // Both ends of the selection are at the caret, so nothing is selected.
    EditingValue value{text, caret, caret};
    for (QChar trigger : {QChar(u'@'), QChar(u'#')}) {
        const std::optional<QString> query = trigger == u'@' ? mentionQuery(value) : channelQuery(value);
        // Without a query at the caret there is no choice to insert.
        if (!query)
            continue;
        require(query->size() <= 32, "a query longer than 32");
        const EditingValue done = insertChoice(value, trigger, QStringLiteral("anna"));
        // The caret is measured against the new text, and standing right after its last unit is
        // allowed.
        require(done.selectionStart >= 0 && done.selectionStart <= done.text.size(), "a caret outside the text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt keeps references to argc and argv for as long as the application object lives, so they
    // are static like the object itself.
    static int argc = 1;
    static char name[] = "markup_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Drops all messages but fatal ones, which are printed and end the run.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    // A UTF-16 unit takes two bytes, so an odd last byte is dropped: five bytes give two units.
    const QString text = mode & 1
        ? QString(reinterpret_cast<const QChar *>(rest), length / 2)
        : QString::fromUtf8(rest, length);
    checkBlocks(text);
    checkPlain(text);
    // The seven upper bits give 0 to 127, brought into the text by the remainder. The divisor is
    // one more than the size, so the caret can also stand at the end: a first byte of 13 gives 6,
    // which in a text of four units becomes 1.
    checkWire(text, text.isEmpty() ? 0 : (mode >> 1) % (text.size() + 1));
    return 0;
}
