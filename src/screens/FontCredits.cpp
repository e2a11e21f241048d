/*
 * Turns a list of font credits into a catalog's bytes and reads it back. Both directions follow
 * one sequence, a count and then name, licence and key per credit, so a change to either needs the
 * same change in the other. The checks sit in the reader; the writer stores what it is given.
 */
#include "screens/FontCredits.h"

#include "world/CatalogContainer.h"

namespace qv {

std::vector<uint8_t> WriteFontCredits(const std::vector<FontCredit>& credits) {
    BinaryWriter w;
    w.WriteInt32(int32_t(credits.size()));
    for (const FontCredit& c : credits) {
        w.WriteString(c.Font);
        w.WriteString(c.Licence);
        // NoKey equals the size of the string table and moves when a text is added, so the file
        // holds -1 instead.
        w.WriteInt32(c.LicenceKey == FontCredit::NoKey ? -1 : int32_t(c.LicenceKey));
    }
    return WriteCatalog(w.Bytes());
}

std::vector<FontCredit> ReadFontCredits(const std::filesystem::path& contentRoot) {
    std::vector<FontCredit> credits;
    ReadCatalogFile(contentRoot, FontCreditsName, [&](BinaryReader& r) {
        const int32_t count = r.ReadInt32();
        if (count < 1) r.Fail("no font is credited");
        if (size_t(count) > MaxFontCredits) r.Fail(std::to_string(count) + " font credits, more than the roll holds");
        credits.resize(r.CheckCount(count, 6));  // two length bytes and a key
        for (FontCredit& c : credits) {
            c.Font = r.ReadString();
            c.Licence = r.ReadString();
            const int32_t key = r.ReadInt32();
            if (c.Font.empty() || c.Font.size() > MaxFontCreditText) r.Fail("a font's name is empty or too long");
            if (c.Licence.size() > MaxFontCreditText) r.Fail("the licence of " + c.Font + " is too long");
            if (key < -1 || key >= int32_t(GameplayString::Count))
                r.Fail("the licence of " + c.Font + " has the key " + std::to_string(key) + ", outside the table");
            if (key >= 0 && GameplayStringNames[size_t(key)].empty())
                r.Fail("the licence of " + c.Font + " has the key " + std::to_string(key) + ", which names no text");
            // Equal sides mean both or neither: key 3 with a name fails, and so does -1 with an
            // empty licence, while key 3 with an empty licence passes.
            if ((key >= 0) == !c.Licence.empty())
                r.Fail("the licence of " + c.Font + " must be either a name or a key of the string tables");
            if (key >= 0) c.LicenceKey = GameplayString(key);
        }
    });
    return credits;
}

}  // namespace qv
