/*
 * Builds the five shipped palettes from tables of packed colours, and provides palette comparison
 * and two colour helpers. The tables carry no names: position alone ties an entry to a member,
 * through the order of allSlots. A palette is built when first asked for and handed out by
 * reference from then on. Comparison walks the same slot list, so a colour missing from it would
 * be neither filled nor compared.
 */
#include "design_system/palette.h"

namespace tarvolin {

namespace {

// Colours in slot order, 32-bit ARGB.
constexpr std::array<QRgb, TarvolinPalette::slotCount> kDark{
    0xFF0A0C10, 0xFF0A0C10, 0xFF111317, 0xFF16181D, 0xFF1C1E22,
    0xFF23252A, 0xFF23252A, 0xFF2A2D31, 0xFF616369, 0xFFEFF0F3,
    0xFFBBBEC4, 0xFF898C92, 0xFF6E7177, 0xFFA486FD, 0xFF100E18,
    0xFFB29BFF, 0xFF231D36, 0xFFEBE8FF, 0xFFC0B0FF, 0xFFC0B0FF,
    0xFFFFB256, 0xFF150E07, 0xFF2F1D09, 0xFFFBBD77, 0xFF86DAA4,
    0xFF4BC680, 0xFF0F2819, 0xFFFBBD77, 0xFF2F1D09, 0xFFFF9EA6,
    0xFFF65B72, 0xFF371619, 0xFF95C9FF, 0xFF122334, 0xFFB29BFF,
    0xFF704EC0, 0xFF483374, 0xFFFDFDFF, 0xFF0A0C10, 0xFF111317,
    0xFF16181D, 0xFF23252A, 0x590A0C10, 0x590A0C10, 0xB80A0C10,
};
// The shadows and the scrim at the end are the entries that are not opaque: an alpha byte of 0x14
// is 20 of 255, about 8 percent, and 0x73 is about 45 percent. A table with too few entries still
// compiles, and the rest become transparent black.
constexpr std::array<QRgb, TarvolinPalette::slotCount> kLight{
    0xFFFDFDFF, 0xFFE2E4E9, 0xFFEFF1F5, 0xFFEFF1F5, 0xFFE2E4E9,
    0xFFDADCE0, 0xFFDADCE0, 0xFFCFD1D5, 0xFF737478, 0xFF181B20,
    0xFF515256, 0xFF67696C, 0xFF8A8C90, 0xFF704EC0, 0xFFFDFDFF,
    0xFF623FAF, 0xFFEFECFF, 0xFF5D43A0, 0xFF5D43A0, 0xFF704EC0,
    0xFFF5A33A, 0xFF432600, 0xFFFBECDC, 0xFF8B5500, 0xFF006738,
    0xFF008B4F, 0xFFE1F4E7, 0xFF8B5500, 0xFFFBECDC, 0xFFA5263F,
    0xFFC72C4C, 0xFFFFE8E9, 0xFF185D9A, 0xFFE2F0FF, 0xFFC9B8FF,
    0xFF7B58D4, 0xFF5B3FA3, 0xFFFFFFFF, 0xFFF6F8FC, 0xFFFDFDFF,
    0xFFEFF1F5, 0xFFDADCE0, 0x14181B20, 0x14181B20, 0x73181B20,
};
// From amber, the 21st entry, to the end this repeats kLight, so a change to those shared colours
// has to be made in both tables.
constexpr std::array<QRgb, TarvolinPalette::slotCount> kCoralLight{
    0xFFFFFAFA, 0xFFF4E3E3, 0xFFFFFFFF, 0xFFFCF4F3, 0xFFF7E9E9,
    0xFFF6DDDF, 0xFFECDEDE, 0xFFDBC2C5, 0xFFA2848C, 0xFF361F2B,
    0xFF70545E, 0xFF80626B, 0xFFB9A3A9, 0xFFBC3654, 0xFFFFFFFF,
    0xFFA62645, 0xFFFFE8E8, 0xFF872038, 0xFF9D2441, 0xFFAE2548,
    0xFFF5A33A, 0xFF432600, 0xFFFBECDC, 0xFF8B5500, 0xFF006738,
    0xFF008B4F, 0xFFE1F4E7, 0xFF8B5500, 0xFFFBECDC, 0xFFA5263F,
    0xFFC72C4C, 0xFFFFE8E9, 0xFF185D9A, 0xFFE2F0FF, 0xFFC9B8FF,
    0xFF7B58D4, 0xFF5B3FA3, 0xFFFFFFFF, 0xFFF6F8FC, 0xFFFDFDFF,
    0xFFEFF1F5, 0xFFDADCE0, 0x14181B20, 0x14181B20, 0x73181B20,
};
// From amber on, the same values as kDark.
constexpr std::array<QRgb, TarvolinPalette::slotCount> kCoral{
    0xFF171116, 0xFF140F13, 0xFF21191E, 0xFF2B2026, 0xFF38282F,
    0xFF4A3039, 0xFF402D36, 0xFF63434E, 0xFF86646F, 0xFFFFF1F2,
    0xFFD6BFC4, 0xFFB398A2, 0xFF9A7B85, 0xFFFF8D97, 0xFF360F18,
    0xFFFFADB4, 0xFF42232C, 0xFFFFDEE1, 0xFFFFA8AF, 0xFFFFABB2,
    0xFFFFB256, 0xFF150E07, 0xFF2F1D09, 0xFFFBBD77, 0xFF86DAA4,
    0xFF4BC680, 0xFF0F2819, 0xFFFBBD77, 0xFF2F1D09, 0xFFFF9EA6,
    0xFFF65B72, 0xFF371619, 0xFF95C9FF, 0xFF122334, 0xFFB29BFF,
    0xFF704EC0, 0xFF483374, 0xFFFDFDFF, 0xFF0A0C10, 0xFF111317,
    0xFF16181D, 0xFF23252A, 0x590A0C10, 0x590A0C10, 0xB80A0C10,
};
// Amber to white match kDark. The neutrals repeat this table's own background, surface,
// surfaceRaised and control, and the shadows and scrim are its background with a lower alpha.
constexpr std::array<QRgb, TarvolinPalette::slotCount> kIndigo{
    0xFF070B19, 0xFF070B19, 0xFF0D1220, 0xFF121826, 0xFF181E2C,
    0xFF1F2534, 0xFF1F2534, 0xFF262C3C, 0xFF5C6375, 0xFFEEF0F6,
    0xFFB5BED2, 0xFF848C9F, 0xFF6D758A, 0xFF7598FF, 0xFF0C0F18,
    0xFF8BAAFF, 0xFF182038, 0xFFE3EBFF, 0xFFA2BCFF, 0xFFA2BCFF,
    0xFFFFB256, 0xFF150E07, 0xFF2F1D09, 0xFFFBBD77, 0xFF86DAA4,
    0xFF4BC680, 0xFF0F2819, 0xFFFBBD77, 0xFF2F1D09, 0xFFFF9EA6,
    0xFFF65B72, 0xFF371619, 0xFF95C9FF, 0xFF122334, 0xFFB29BFF,
    0xFF704EC0, 0xFF483374, 0xFFFDFDFF, 0xFF070B19, 0xFF0D1220,
    0xFF121826, 0xFF1F2534, 0x59070B19, 0x59070B19, 0xB8070B19,
};

// Entry i goes to slot i: in kLight, index 13 holds 0xFF704EC0 and slot 13 is accent. fromRgba
// keeps the alpha byte, which QColor's constructor from a QRgb ignores; shadows and scrim would
// turn opaque with that.
TarvolinPalette fromArgb(const std::array<QRgb, TarvolinPalette::slotCount> &argb)
{
    TarvolinPalette palette;
    const auto &slots = TarvolinPalette::allSlots();
    for (int i = 0; i < TarvolinPalette::slotCount; ++i)
        palette.*slots[i].colour = QColor::fromRgba(argb[i]);
    return palette;
}

}  // namespace

// Makes the name and the member pointer from one word, so the two cannot disagree.
#define PALETTE_SLOT(name) TarvolinPalette::Slot{#name, &TarvolinPalette::name}

// The order must match the colour tables; swapping two slots here swaps those colours in all five
// palettes. The count must match too, since a missing entry would leave a null member pointer for
// fromArgb to write through.
const std::array<TarvolinPalette::Slot, TarvolinPalette::slotCount> &TarvolinPalette::allSlots()
{
    // Local to the function, so it exists by the time a palette first needs it, whatever the order
    // of static initialisation.
    static const std::array<Slot, slotCount> all{
        PALETTE_SLOT(background), PALETTE_SLOT(frame), PALETTE_SLOT(surface),
        PALETTE_SLOT(surfaceRaised), PALETTE_SLOT(hover), PALETTE_SLOT(control),
        PALETTE_SLOT(border), PALETTE_SLOT(borderStrong), PALETTE_SLOT(outline), PALETTE_SLOT(text),
        PALETTE_SLOT(textSecondary), PALETTE_SLOT(textMuted), PALETTE_SLOT(textDisabled),
        PALETTE_SLOT(accent), PALETTE_SLOT(onAccent), PALETTE_SLOT(accentStrong),
        PALETTE_SLOT(accentSoft), PALETTE_SLOT(onAccentSoft), PALETTE_SLOT(accentText),
        PALETTE_SLOT(focus), PALETTE_SLOT(amber), PALETTE_SLOT(onAmber), PALETTE_SLOT(amberSoft),
        PALETTE_SLOT(amberText), PALETTE_SLOT(successText), PALETTE_SLOT(success),
        PALETTE_SLOT(successSoft), PALETTE_SLOT(warning), PALETTE_SLOT(warningSoft),
        PALETTE_SLOT(danger), PALETTE_SLOT(dangerStrong), PALETTE_SLOT(dangerSoft),
        PALETTE_SLOT(info), PALETTE_SLOT(infoSoft), PALETTE_SLOT(violetLight), PALETTE_SLOT(violet),
        PALETTE_SLOT(violetDeep), PALETTE_SLOT(white), PALETTE_SLOT(neutral1),
        PALETTE_SLOT(neutral2), PALETTE_SLOT(neutral3), PALETTE_SLOT(neutral4),
        PALETTE_SLOT(shadow1), PALETTE_SLOT(shadow2), PALETTE_SLOT(scrim),
    };
    return all;
}

#undef PALETTE_SLOT

// The reference stays valid until the program's statics are destroyed, so callers need no copy.
const TarvolinPalette &TarvolinPalette::dark()
{
    static const TarvolinPalette palette = fromArgb(kDark);
    return palette;
}

const TarvolinPalette &TarvolinPalette::light()
{
    static const TarvolinPalette palette = fromArgb(kLight);
    return palette;
}

const TarvolinPalette &TarvolinPalette::coralLight()
{
    static const TarvolinPalette palette = fromArgb(kCoralLight);
    return palette;
}

const TarvolinPalette &TarvolinPalette::coral()
{
    static const TarvolinPalette palette = fromArgb(kCoral);
    return palette;
}

const TarvolinPalette &TarvolinPalette::indigo()
{
    static const TarvolinPalette palette = fromArgb(kIndigo);
    return palette;
}

// QColor compares the colour model as well as the channels, so a colour held as HSV differs from
// the same one held as RGB.
bool TarvolinPalette::operator==(const TarvolinPalette &other) const
{
    for (const Slot &slot : allSlots()) {
        if (this->*slot.colour != other.*slot.colour)
            return false;
    }
    return true;
}

// Halfway from opaque black to transparent white is a grey with half alpha. The value of t is not
// clamped, so callers keep it between 0 and 1.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

QColor withAlpha(const QColor &colour, qreal alpha)
{
    QColor result = colour;
    result.setAlphaF(float(colour.alphaF() * alpha));
    return result;
}

} // namespace tarvolin
