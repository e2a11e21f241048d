// Reading, writing and merging of the binary font file, and the font's small queries.
#include "gfx/BMFont.h"

#include <cstdio>

#include "platform/BinaryIO.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "state/UserPreferences.h"

namespace qv {

namespace {
constexpr uint8_t InfoBlock = 1, CommonBlock = 2, PagesBlock = 3, CharsBlock = 4, KerningBlock = 5;
constexpr size_t CharRecordBytes = 20, KerningRecordBytes = 10;

const char* BlockName(uint8_t type) {
    switch (type) {
        case InfoBlock: return "the info";
        case CommonBlock: return "the common";
        case PagesBlock: return "the pages";
        case CharsBlock: return "the chars";
        case KerningBlock: return "the kerning pairs";
        default: return "a";
    }
}

struct TextSeams {
    std::function<TextSettings()> Settings;
    const Texture2D* ShadowTexture = nullptr;
    Rectangle WhitePixel;
};
TextSeams& Seams() {
    static TextSeams seams;
    return seams;
}
}  // namespace

BMFont::BMFont(std::string pathIdentifier) : _pathIdentifier(std::move(pathIdentifier)) {}

void BMFont::SetSettingsSource(std::function<TextSettings()> source) { Seams().Settings = std::move(source); }
void BMFont::SetShadowPixel(const Texture2D* texture, Rectangle whitePixel) {
    Seams().ShadowTexture = texture;
    Seams().WhitePixel = whitePixel;
}
void BMFont::UseUserPreferences() {
    SetSettingsSource([] {
        const UserPreferences& preferences = UserPreferences::Instance();
        return TextSettings{preferences.HDFont(), preferences.Language()};
    });
}

TextSettings BMFont::CurrentSettings() { return Seams().Settings ? Seams().Settings() : TextSettings{}; }
const Texture2D* ShadowTextureForFonts() { return Seams().ShadowTexture; }
Rectangle ShadowWhitePixelForFonts() { return Seams().WhitePixel; }

std::string BMFont::PageTextureName(const std::string& pathIdentifier, uint32_t page) {
    return pathIdentifier + "_" + (page < 10 ? "0" : "") + std::to_string(page);
}

const CharInfo* BMFont::Glyph(char16_t c) const {
    auto it = _chars.find(c);
    return it == _chars.end() ? nullptr : &it->second;
}

std::optional<int32_t> BMFont::Kerning(char16_t first, char16_t second) const {
    if (!_kerningPairs) return std::nullopt;
    auto outer = _kerningPairs->find(first);
    if (outer == _kerningPairs->end()) return std::nullopt;
    auto inner = outer->second.find(second);
    if (inner == outer->second.end()) return std::nullopt;
    return inner->second;
}

std::unique_ptr<BMFont> BMFont::Load(const std::string& pathIdentifier, const std::filesystem::path& contentRoot,
                                     const PageLoader& content, const std::optional<std::string>& supplementPath) {
    auto font = std::make_unique<BMFont>(pathIdentifier);
    std::string fileName = pathIdentifier + ".fnt";
    std::vector<uint8_t> bytes = ReadContentFile(contentRoot / fileName, MaxFontFileBytes);
    BinaryReader reader(bytes, fileName);
    font->Load(reader, content);
    if (supplementPath) font->AddSupplement(*supplementPath, contentRoot, content);
    return font;
}

void BMFont::Load(BinaryReader& reader, const PageLoader& content) {
    ReadHeader(reader);
    bool common = false, pages = false;
    while (!reader.AtEnd()) {
        uint8_t type = ReadBlock(reader, content);
        common = common || type == CommonBlock;
        pages = pages || (type == PagesBlock && common);
    }
    // A font cut short after its header, or without pages or glyphs, would load and then draw every text blank or
    // end the game at its first character: it is refused here, where the box can still name its file.
    auto refuse = [&reader](const std::string& why) {
        throw FormatError(reader.SourceName() + ": The font holds " + why + ".");
    };
    if (!common) refuse("no common block");
    if (_pages == 0) refuse("no pages: its common block counts 0");
    if (!pages) refuse("no pages block after its common block");
    if (_chars.empty()) refuse("no characters");
    // A glyph on a page the font lacks would be measured and then drawn as a hole, with no word of why: a font
    // with every glyph so damaged shows no text at all. The lowest such character is named, so that the message
    // is the same from one start to the next.
    const CharInfo* stray = nullptr;
    size_t strays = 0;
    for (const auto& [c, info] : _chars) {
        if (info.Page < _pageTextures.size()) continue;
        ++strays;
        if (!stray || info.Id < stray->Id) stray = &info;
    }
    if (stray) {
        char id[16];
        std::snprintf(id, sizeof id, "U+%04X", unsigned(stray->Id));
        refuse(std::to_string(strays) + (strays == 1 ? " character" : " characters") +
               " on pages it does not have, the first " + id + " on page " + std::to_string(stray->Page) +
               " of its " + std::to_string(_pageTextures.size()) + (_pageTextures.size() == 1 ? " page" : " pages"));
    }
}

// The file is named as every other error of the reader names it: the box of a damaged installation says which.
void BMFont::ReadHeader(BinaryReader& reader) {
    if (reader.Remaining() < 3 || reader.ReadByte() != 'B' || reader.ReadByte() != 'M' || reader.ReadByte() != 'F')
        throw FormatError(reader.SourceName() + ": The specified file isn't a BMFont binary file.");
    if (reader.AtEnd() || reader.ReadByte() != 3)
        throw FormatError(reader.SourceName() + ": BMFont file format is different from Version 3 and can't be loaded.");
}

// Every block ends where its size says, whatever its records took: a size that is not a multiple of the record
// size, or a block of a type we do not know, must not shift the blocks after it.
uint8_t BMFont::ReadBlock(BinaryReader& reader, const PageLoader& content) {
    uint8_t type = reader.ReadByte();
    int32_t size = reader.ReadInt32();
    size_t bodySize = reader.CheckCount(size, 1);
    size_t bodyEnd = reader.Position() + bodySize;
    switch (type) {
        case InfoBlock: LoadInfoBlock(reader); break;
        case CommonBlock: LoadCommonBlock(reader); break;
        case PagesBlock: LoadPagesBlock(reader, content); break;
        case CharsBlock: LoadCharsBlock(reader, bodySize / CharRecordBytes); break;
        case KerningBlock: LoadKerningPairsBlock(reader, bodySize / KerningRecordBytes); break;
        default: break;
    }
    // A block too short for its own fields (a common block of size 0) would have read them from the next block.
    if (reader.Position() > bodyEnd)
        reader.Fail(std::string(BlockName(type)) + " block of " + std::to_string(bodySize) +
                    " bytes is too short for what it holds");
    if (reader.Position() < bodyEnd) reader.Seek(bodyEnd);
    return type;
}

void BMFont::LoadInfoBlock(BinaryReader& reader) {
    _fontSize = reader.ReadInt16();
    _fontType = FontType(reader.ReadByte());
    _characterSet = reader.ReadByte();
    _stretchH = reader.ReadUInt16();
    _aa = reader.ReadByte();
    _paddingUp = reader.ReadByte();
    _paddingRight = reader.ReadByte();
    _paddingDown = reader.ReadByte();
    _paddingLeft = reader.ReadByte();
    _spacingHoriz = reader.ReadByte();
    _spacingVert = reader.ReadByte();
    _outline = reader.ReadByte();
    _fontName = ReadNullTerminatedString(reader);
}

void BMFont::LoadCommonBlock(BinaryReader& reader) {
    _lineHeight = reader.ReadUInt16();
    _base = reader.ReadUInt16();
    _scaleW = reader.ReadUInt16();
    _scaleH = reader.ReadUInt16();
    _pages = reader.ReadUInt16();
    _pageType = PageType(reader.ReadByte());
    _alphaChnl = reader.ReadByte();
    _redChnl = reader.ReadByte();
    _greenChnl = reader.ReadByte();
    _blueChnl = reader.ReadByte();
}

void BMFont::LoadPagesBlock(BinaryReader& reader, const PageLoader& content) {
    _pageTextures.assign(reader.CheckCount(_pages, 1), nullptr);  // every name holds at least its terminator
    for (uint32_t i = 0; i < _pages; ++i) {
        ReadNullTerminatedString(reader);  // the file's own page name; ours follow the font's path
        if (content) _pageTextures[i] = content(PageTextureName(_pathIdentifier, i));
    }
}

void BMFont::LoadCharsBlock(BinaryReader& reader, size_t numChar) {
    _chars = {};
    _chars.reserve(reader.CheckCount(int64_t(numChar), CharRecordBytes));
    for (size_t n = 0; n < numChar; ++n) {
        CharInfo info;
        info.Id = reader.ReadUInt32();
        int x = reader.ReadUInt16(), y = reader.ReadUInt16(), w = reader.ReadUInt16(), h = reader.ReadUInt16();
        info.Glyph = Rectangle(x, y, w, h);
        info.XOffset = reader.ReadInt16();
        info.YOffset = reader.ReadInt16();
        info.XAdvance = reader.ReadInt16();
        info.Page = reader.ReadByte();
        info.Chnl = reader.ReadByte();
        if (info.Id > 0xFFFF) continue;  // outside the basic plane: no glyph
        if (!_chars.emplace(char16_t(info.Id), info).second)
            reader.Fail("duplicate glyph id " + std::to_string(info.Id));
    }
}

void BMFont::LoadKerningPairsBlock(BinaryReader& reader, size_t numPair) {
    _kerningPairs.emplace();
    _kerningPairs->reserve(reader.CheckCount(int64_t(numPair), KerningRecordBytes));
    for (size_t n = 0; n < numPair; ++n) {
        auto first = char16_t(reader.ReadUInt32() & 0xFFFF);
        auto second = char16_t(reader.ReadUInt32() & 0xFFFF);
        int32_t amount = reader.ReadInt16();
        if (!(*_kerningPairs)[first].emplace(second, amount).second)
            reader.Fail("duplicate kerning pair " + std::to_string(first) + ", " + std::to_string(second));
    }
}

std::string BMFont::ReadNullTerminatedString(BinaryReader& reader) {
    std::string s;
    while (!reader.AtEnd()) {
        uint8_t b = reader.ReadByte();
        if (b == 0) break;
        s.push_back(char(b));
    }
    return s;
}

void BMFont::AddSupplement(const std::string& pathIdentifier, const std::filesystem::path& contentRoot,
                           const PageLoader& content) {
    std::unique_ptr<BMFont> supplement = Load(pathIdentifier, contentRoot, content);
    AddSupplement(std::move(*supplement));
}

// The main font wins every conflict: its glyphs, its kerning amounts. The supplement's pages follow the main
// font's, so its glyphs move up by the main font's page count (each font's reader has held its glyphs to its own
// pages). A table the main font lacks starts empty.
void BMFont::AddSupplement(BMFont&& supplement) {
    auto mainPages = uint32_t(_pageTextures.size());
    for (auto& page : supplement._pageTextures) _pageTextures.push_back(std::move(page));
    supplement._pageTextures.clear();
    if (supplement._kerningPairs) {
        if (!_kerningPairs) _kerningPairs.emplace();
        for (auto& [first, seconds] : *supplement._kerningPairs) {
            auto& mine = (*_kerningPairs)[first];
            for (auto& [second, amount] : seconds) mine.emplace(second, amount);
        }
    }
    for (auto& [c, info] : supplement._chars) {
        CharInfo shifted = info;
        shifted.Page = info.Page + mainPages;
        _chars.emplace(c, shifted);
    }
}

void BMFont::Dispose() {
    for (auto& page : _pageTextures) {
        if (page && !page->IsDisposed()) page->Dispose();
        page.reset();
    }
}

std::vector<uint8_t> WriteBMFont(const BMFontFile& f) {
    BinaryWriter w;
    for (uint8_t b : {uint8_t('B'), uint8_t('M'), uint8_t('F'), uint8_t(3)}) w.WriteByte(b);
    auto block = [&w](uint8_t type, auto body) {
        w.WriteByte(type);
        size_t sizeAt = w.Position();
        w.WriteInt32(0);
        body();
        w.PatchUInt32(sizeAt, uint32_t(w.Position() - sizeAt - 4));
    };
    block(InfoBlock, [&] {
        w.WriteInt16(f.FontSize);
        for (uint8_t b : {f.FontType, f.CharacterSet}) w.WriteByte(b);
        w.WriteUInt16(f.StretchH);
        for (uint8_t b : {f.Aa, f.PaddingUp, f.PaddingRight, f.PaddingDown, f.PaddingLeft, f.SpacingHoriz,
                          f.SpacingVert, f.Outline})
            w.WriteByte(b);
        w.WriteCString(f.FontName);
    });
    block(CommonBlock, [&] {
        for (uint16_t v : {f.LineHeight, f.Base, f.ScaleW, f.ScaleH, uint16_t(f.PageNames.size())}) w.WriteUInt16(v);
        for (uint8_t b : {f.PageType, f.AlphaChnl, f.RedChnl, f.GreenChnl, f.BlueChnl}) w.WriteByte(b);
    });
    block(PagesBlock, [&] { for (const auto& name : f.PageNames) w.WriteCString(name); });
    block(CharsBlock, [&] {
        for (const CharInfo& c : f.Chars) {
            w.WriteUInt32(c.Id);
            for (int v : {c.Glyph.X, c.Glyph.Y, c.Glyph.Width, c.Glyph.Height}) w.WriteUInt16(uint16_t(v));
            for (int v : {c.XOffset, c.YOffset, c.XAdvance}) w.WriteInt16(int16_t(v));
            w.WriteByte(uint8_t(c.Page));
            w.WriteByte(uint8_t(c.Chnl));
        }
        for (uint32_t i = 0; i < f.CharsTrailingBytes; ++i) w.WriteByte(0);
    });
    if (f.WriteKerningBlock)
        block(KerningBlock, [&] {
            for (const auto& k : f.KerningPairs) {
                w.WriteUInt32(k.First);
                w.WriteUInt32(k.Second);
                w.WriteInt16(k.Amount);
            }
        });
    return w.Take();
}

}  // namespace qv
