#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "HudFixture.h"
#include "app/Vector2Extensions.h"
#include "gfx/Localization.h"
#include "platform/BinaryIO.h"
#include "support/TextBackdrop.h"
#include "tuning/GameSettings.h"

using namespace qv;
using namespace qv::test;

namespace {

using U = UpgradeType;

// Runs the pop-up's steps for `seconds`.
void RunUpgrade(HudRig& rig, std::span<const UpgradeType> offer, float seconds) {
    for (float t = 0; t < seconds; t += HudRig::Step) rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);
}

void RunMessage(HudRig& rig, float seconds) {
    for (float t = 0; t < seconds; t += HudRig::Step) rig.Hud->UpdateMessageUI(HudRig::Step);
}

int ArrowCount(const std::vector<SpriteRecord>& sprites) {
    return int(std::count_if(sprites.begin(), sprites.end(), [](const SpriteRecord& s) {
        return s.Source == UIManager::_upgradeArrows[0] || s.Source == UIManager::_upgradeArrows[1];
    }));
}

}  // namespace

// ---- Upgrade choice pop-up ------------------------------------------------------------------------------------

// The row is centred at 240 with a 50-pixel pitch; only the selected icon has arrows, and only toward its
// neighbours.
TEST(UpgradePopup, RowLayoutAndArrows) {
    struct Case {
        std::vector<UpgradeType> Offer;
        std::vector<int> Centres;
        int Selected, Arrows;
    };
    const Case cases[] = {
        {{U::DodgeRoll, U::None, U::None}, {240}, 0, 0},
        {{U::DodgeRoll, U::FusionCore, U::TurboLoot}, {190, 240, 290}, 1, 2},
        {{U::DodgeRoll, U::FusionCore, U::TurboLoot}, {190, 240, 290}, 0, 1},
        {{U::DodgeRoll, U::FusionCore, U::TurboLoot, U::MercifulShop}, {165, 215, 265, 315}, 3, 1},
    };
    for (const Case& c : cases) {
        Scoped<int32_t> yield(GameSettings::GenerousAltarYeild, 4);
        HudRig rig;
        rig.Hud->PopUpgradeUI(false);
        RunUpgrade(rig, c.Offer, 0.5f);
        const int k = UIManager::OfferCount(c.Offer);
        ASSERT_EQ(k, int(c.Centres.size()));
        for (int i = 0; i < k; ++i) {
            const Rectangle box = rig.Hud->UpgradeChoiceBox(i, k);
            EXPECT_NEAR(box.X + box.Width / 2, c.Centres[size_t(i)], 3) << "choice " << i << " of " << k;  // orbit of 3
            EXPECT_NEAR(box.Y + box.Height / 2, UIManager::UpgradeRowY, 33);
        }
        const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, c.Offer, c.Selected, true); });
        EXPECT_EQ(ArrowCount(sprites), c.Arrows) << k << " choices, selected " << c.Selected;
    }
}

// Two draws per slot, offered or not, in order: the offset, then the orbit's angle.
TEST(UpgradePopup, RandomOffsetsAndOrbitsPerSlot) {
    HudRig rig;
    Randomizer replay{1234};
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore, U::TurboLoot};
    rig.Hud->PopUpgradeUI(false);
    std::vector<int> offsets;
    std::vector<Vector2> orbits;
    const int slots = std::max(GameSettings::DefaultUpgradeCount, GameSettings::GenerousAltarYeild);
    for (int i = 0; i < slots; ++i) {
        offsets.push_back(-30 + replay.Next(61));
        orbits.push_back(Vector2Extensions::Rotate(Vector2(3, 0), replay.NextFloat() * 6.2831855f));
    }
    // At 0.48 s the icons have arrived and the orbits have not turned yet.
    for (int i = 0; i < 28; ++i) rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);
    rig.Hud->UpdateUpgradeUI(0.02f, offer);
    for (int i = 0; i < 3; ++i) {
        const Rectangle box = rig.Hud->UpgradeChoiceBox(i, 3);
        EXPECT_EQ(box.X, 190 + 50 * i + int(orbits[size_t(i)].X) - 24) << i;
        EXPECT_EQ(box.Y, 135 + offsets[size_t(i)] + int(orbits[size_t(i)].Y) - 24) << i;
        EXPECT_GE(offsets[size_t(i)], -30);
        EXPECT_LE(offsets[size_t(i)], 30);
    }
}

// The choice slots are sized when the interface is made: an offer longer than that shows the slots it has.
TEST(UpgradePopup, SlotsAreSizedAtConstruction) {
    Scoped<int32_t> defaults(GameSettings::DefaultUpgradeCount, 3);
    Scoped<int32_t> yield(GameSettings::GenerousAltarYeild, 4);
    HudRig rig;
    GameSettings::GenerousAltarYeild = 6;
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore, U::TurboLoot, U::MercifulShop, U::BearSpirit,
                                         U::FloorIsLava};
    rig.Hud->PopUpgradeUI(false);
    RunUpgrade(rig, offer, 0.5f);
    const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, offer, 0, true); });
    int icons = 0;
    for (const SpriteRecord& s : sprites)
        if (s.Source.Width == 48 && s.Source.Height == 48 && s.Source.X >= 1904) ++icons;
    EXPECT_EQ(icons, 4);
}

// The appear sound plays once per opening, also when one long step jumps over the whole fade.
TEST(UpgradePopup, AppearSoundOncePerOpening) {
    const std::vector<UpgradeType> offer{U::DodgeRoll};
    for (float first : {HudRig::Step, 0.6f}) {
        HudRig rig;
        rig.Hud->PopUpgradeUI(false);
        rig.Hud->UpdateUpgradeUI(first, offer);
        RunUpgrade(rig, offer, 1.0f);
        EXPECT_EQ(rig.Count(SoundEvent::AltarMenuAppear), 1) << first;
        rig.Hud->PopUpgradeUI(true);
        RunUpgrade(rig, offer, 1.0f);
        EXPECT_EQ(rig.Count(SoundEvent::AltarMenuAppear), 2) << "again after a reroll";
    }
}

// The pointer selects only when it moves onto another choice, and never during the backdrop's fade-in.
TEST(UpgradePopup, HoverOnlyAfterThePointerMoves) {
    HudRig rig;
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore, U::TurboLoot};
    rig.Hud->PopUpgradeUI(false);
    rig.World.Selected = 0;
    rig.PointAt(300, 10);
    rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);

    // During the fade-in: the pointer lands on where choice 1 will be, and nothing happens.
    RunUpgrade(rig, offer, 0.1f);
    const Rectangle early = rig.Hud->UpgradeChoiceBox(1, 3);
    rig.PointAt(early.X + 1, early.Y + 1);
    rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);
    EXPECT_EQ(rig.World.Selected, 0);

    RunUpgrade(rig, offer, 0.5f);
    const Rectangle second = rig.Hud->UpgradeChoiceBox(1, 3);
    rig.PointAt(second.X + 24, second.Y + 24);
    rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);
    EXPECT_EQ(rig.World.Selected, 1);
    EXPECT_EQ(rig.Count(SoundEvent::AltarMenuScroll), 1);

    rig.Hud->SetSelectedUpgrade(2);  // a key moves the selection; the resting pointer does not take it back
    RunUpgrade(rig, offer, 0.2f);
    EXPECT_EQ(rig.World.Selected, 2);

    const Rectangle now = rig.Hud->UpgradeChoiceBox(1, 3);
    rig.PointAt(now.X + 23, now.Y + 24);
    rig.Hud->UpdateUpgradeUI(HudRig::Step, offer);
    EXPECT_EQ(rig.World.Selected, 1) << "moved by one pixel";
    EXPECT_EQ(rig.Count(SoundEvent::AltarMenuScroll), 2);
}

// A cursed offer shows the aura behind the selected icon only; no reroll prompt outside an altar room or
// without the skill.
TEST(UpgradePopup, CursedAuraAndReroll) {
    HudRig rig;
    const std::vector<UpgradeType> cursed{U::RisingStrike, U::BloodBullet, U::None};
    rig.Hud->PopUpgradeUI(false);
    RunUpgrade(rig, cursed, 0.5f);
    const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, cursed, 1, false); });
    int auras = 0;
    for (const SpriteRecord& s : sprites)
        if (s.Source.Y == 1808 && s.Source.Height == 64) {
            ++auras;
            EXPECT_EQ(s.Destination->X, rig.Hud->UpgradeChoiceBox(1, 2).X + 1);
        }
    EXPECT_EQ(auras, 1);
    EXPECT_FALSE(rig.Hud->IsUpgradeRerollHighlighted());
}

// The chosen blessing's name lies wholly inside its box, capitals and underscores alike, in the game's own font.
TEST(UpgradePopup, TheNameLiesInsideItsBoxInTheGamesFont) {
    const auto pixel = BMFont::Load("Fonts/pixelated", QV_CONTENT_DIR, {});
    HudRig rig;
    rig.GameFont = pixel.get();
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore};
    rig.Hud->PopUpgradeUI(false);
    RunUpgrade(rig, offer, 0.5f);
    const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, offer, 0, true); });
    std::optional<Rectangle> box;
    for (const SpriteRecord& s : sprites)
        if (s.Source == TextureManager::DropWhitePixel()) box = Covered(s);
    ASSERT_TRUE(box);
    const TextRenderer& queue = TextRenderer::Instance();
    int inside = 0;
    for (int i = 0; i < queue.QueuedCount(); ++i) {
        const CharDrawInfo& g = queue.Queued(i);
        if (g.Tint() != TextureManager::BackgroundColor()) continue;  // the name is the dark text
        ++inside;
        EXPECT_GE(g.Position().Y, float(box->Y)) << "glyph " << i << " pokes out of the top";
        EXPECT_LE(g.Position().Y + float(g.Source().Height), float(box->Bottom())) << "glyph " << i;
        EXPECT_GE(g.Position().X, float(box->X));
        EXPECT_LE(g.Position().X + float(g.Source().Width), float(box->Right()));
    }
    EXPECT_GT(inside, 3);
}

// The take and reroll prompts keep clear of the money and skill-point counters in the bottom corner.
TEST(UpgradePopup, ThePromptsLeaveTheCountersClear) {
    const auto pixel = BMFont::Load("Fonts/pixelated", QV_CONTENT_DIR, {});
    HudRig rig;
    rig.GameFont = pixel.get();
    rig.UseKeyboard();
    rig.S().SetPlayerMoney(98765);
    rig.S().SetPlayerSkillPoints(4321);
    rig.S().GiveSkill(SkillType::LetsRoll);
    if (!rig.S().HasLetsRoll()) rig.S().SwitchSkill(SkillType::LetsRoll);
    ASSERT_TRUE(rig.S().HasLetsRoll());
    std::vector<Rectangle> counters;
    for (const SpriteRecord& s : rig.Draw()) {
        const Rectangle r = Covered(s);
        if (r.Y >= 228 && r.X >= 360) counters.push_back(r);
    }
    ASSERT_FALSE(counters.empty());
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore};
    rig.Hud->PopUpgradeUI(false);
    RunUpgrade(rig, offer, 0.5f);
    const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, offer, 0, true); });
    std::vector<Rectangle> prompts;
    for (const SpriteRecord& s : sprites)
        if (const Rectangle r = Covered(s); r.Y >= 232 && r.Height < 40) prompts.push_back(r);
    const TextRenderer& queue = TextRenderer::Instance();
    for (int i = 0; i < queue.QueuedCount(); ++i) {
        const CharDrawInfo& g = queue.Queued(i);
        if (g.Position().Y >= 232)
            prompts.push_back({int(g.Position().X), int(g.Position().Y), g.Source().Width, g.Source().Height});
    }
    ASSERT_GE(prompts.size(), 4u);
    for (const Rectangle& p : prompts)
        for (const Rectangle& c : counters)
            EXPECT_FALSE(p.X < c.X + c.Width && c.X < p.X + p.Width && p.Y < c.Y + c.Height && c.Y < p.Y + p.Height) << "prompt piece at " << p.X << "," << p.Y << " " << p.Width << "x" << p.Height
                                          << " over a counter at " << c.X << "," << c.Y;
}

// ---- Message pop-up -------------------------------------------------------------------------------------------

// Each answer: whether the pop-up closes, the message that follows, and the ending it sets.
TEST(MessagePopup, AnswersAndChains) {
    using M = MessageUIType;
    struct Case {
        M Type;
        bool Confirm, Closes;
        M After;
        EndingType Ending;
        bool FadesOut;
    };
    const Case cases[] = {
        {M::EndMessage, true, false, M::EndMessageChoiceA, EndingType::None, false},
        {M::EndMessage, false, false, M::EndMessageChoiceB, EndingType::None, false},
        {M::End2Message, false, false, M::End2MessageBis, EndingType::None, false},
        {M::End2MessageBis, true, false, M::End2MessageChoiceA, EndingType::None, false},
        {M::End2MessageBis, false, false, M::End2MessageChoiceB, EndingType::None, false},
        {M::EndMessageChoiceA, false, true, M::EndMessageChoiceA, EndingType::A, true},
        {M::End2MessageChoiceA, true, true, M::End2MessageChoiceA, EndingType::B, true},
        {M::End2MessageChoiceB, true, true, M::End2MessageChoiceB, EndingType::C, true},
        {M::EndMessageChoiceB, true, true, M::EndMessageChoiceB, EndingType::None, true},
        {M::ChallengeRoom, false, true, M::ChallengeRoom, EndingType::None, true},
        {M::Stella3, true, true, M::Stella3, EndingType::None, false},
        {M::StellaCoded, false, true, M::StellaCoded, EndingType::None, false},
        {M::SinkMessage, false, true, M::SinkMessage, EndingType::None, true},
    };
    for (const Case& c : cases) {
        HudRig rig;
        const EndingType before = rig.S().Ending();
        rig.Hud->PopMessageUI(c.Type);
        RunMessage(rig, 0.5f);
        ASSERT_TRUE(rig.Hud->IsMessageVisible());
        EXPECT_EQ(rig.Hud->HideMessageUI(c.Confirm), c.Closes) << int(c.Type);
        EXPECT_EQ(rig.Hud->IsMessageUIFadingOut(), c.FadesOut) << int(c.Type);
        if (!c.Closes) {
            EXPECT_FALSE(rig.Hud->IsMessageVisible()) << "no answer during a hand-over";
        }
        RunMessage(rig, 1.2f);
        EXPECT_EQ(rig.Hud->CurrentMessage(), c.After) << int(c.Type);
        EXPECT_EQ(rig.S().Ending(), c.Ending == EndingType::None ? before : c.Ending) << int(c.Type);
        EXPECT_EQ(rig.World.Endings, c.Ending == EndingType::None ? 0 : 1) << int(c.Type);
        if (c.Type == M::End2Message) {
            EXPECT_EQ(rig.Sounds.size(), 1u) << "only the opening's sound";
        }
    }
}

// Answers are taken only from 0.48 s after opening; the prompts show from 0.24 s.
TEST(MessagePopup, VisibleOnlyAfterTheTextFadedIn) {
    HudRig rig;
    rig.Hud->PopMessageUI(MessageUIType::ChallengeRoom);
    RunMessage(rig, 0.3f);
    EXPECT_FALSE(rig.Hud->IsMessageVisible());
    EXPECT_EQ(rig.Count(SoundEvent::ChallengePrompt), 1);
    RunMessage(rig, 0.2f);
    EXPECT_TRUE(rig.Hud->IsMessageVisible());
}

// The sink takes at most what it still needs; the rest of the owned points stays, pending points are banked.
TEST(MessagePopup, PayingTheSink) {
    struct Case {
        const char* What;
        int Current, Owned, Pending;
        int Sink, Points;
        MessageUIType After;
    };
    const Case cases[] = {
        {"all owned points, still short", 0, 30, 0, 30, 0, MessageUIType::SinkMessageChoiceA},
        {"more than it needs: the excess stays", 90, 30, 0, 100, 20, MessageUIType::SinkMessageChoiceB},
        {"nothing to pay", 10, 0, 0, 10, 0, MessageUIType::SinkMessageChoiceA},
        {"pending beyond the owned points is banked with the combo", 0, 10, 20, 10, 10 + 20, MessageUIType::SinkMessageChoiceA},
        {"pending below the owned points", 0, 10, 4, 10, 4, MessageUIType::SinkMessageChoiceA},
    };
    for (const Case& c : cases) {
        Scoped<int32_t> low(GameSettings::MinSinkRequirement, 100), high(GameSettings::MaxSinkRequirement, 100);
        HudRig rig;
        GameStates& s = rig.S();
        s.ResetSink();
        ASSERT_EQ(s.SinkRequirement(), 100);
        s.AddToSink(c.Current);
        s.SetPlayerSkillPoints(c.Owned);
        s.SetPlayerPendingSkillPoints(c.Pending);
        s.SetPlayerHighCombo(2);
        rig.Hud->PopMessageUI(MessageUIType::SinkMessage);
        RunMessage(rig, 0.5f);
        EXPECT_FALSE(rig.Hud->HideMessageUI(true)) << c.What;
        EXPECT_EQ(s.CurrentSinkValue(), c.Sink) << c.What;
        EXPECT_EQ(rig.Hud->MoneyState(), c.Owned + c.Pending > 0 ? 1 : 0) << c.What;
        for (int i = 0; i < 120; ++i) rig.Hud->UpdateIngameUI(HudRig::Step);
        EXPECT_EQ(s.PlayerSkillPoints(), c.Points) << c.What;
        RunMessage(rig, 1.2f);
        EXPECT_EQ(rig.Hud->CurrentMessage(), c.After) << c.What;
    }
}

// The coded stela's prompt says it was understood; a written stela's asks to go on.
TEST(MessagePopup, StelaPromptTexts) {
    const auto load = [](const std::map<DialogsString, std::string>& texts) {
        StringTables tables(static_cast<size_t>(StringType::Count));
        StringTable dialogs(static_cast<size_t>(DialogsString::Count));
        for (const auto& [key, text] : texts) dialogs[size_t(key)] = text;
        tables[size_t(StringType::DIALOGS)] = dialogs;
        const std::vector<uint8_t> bytes = WriteStringTables(tables);
        BinaryReader reader(bytes, "stela texts");
        Localization::Instance().Load(reader);
    };
    load({{DialogsString::Message_StelaContinue, "ONWARD"}, {DialogsString::Messsage_StelaUnderstand, "GOTIT"}});
    struct Case {
        MessageUIType Type;
        const char *Shown, *Hidden;
    };
    for (const Case c : {Case{MessageUIType::StellaCoded, "GOTIT", "ONWARD"}, Case{MessageUIType::Stella1, "ONWARD", "GOTIT"}}) {
        HudRig rig;
        rig.UseKeyboard();
        rig.Hud->PopMessageUI(c.Type);
        RunMessage(rig, 0.6f);
        rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMessageUI(sb); });
        const std::string drawn = HudRig::CharText();
        EXPECT_NE(drawn.find(c.Shown), std::string::npos) << int(c.Type) << ": " << drawn;
        EXPECT_EQ(drawn.find(c.Hidden), std::string::npos) << int(c.Type) << ": " << drawn;
    }
    load({});  // the other tests read no strings
}

// Where each kind of message puts its answers. The two questions that decide the ending stand their answers on
// one row under the question, the accepting one first, the pair centred and clear of the money and skill-point
// counters in the bottom-right corner; every other answer ends at x 454, a refusal under its acceptance, and the
// coded stela's lone answer a row lower, beside its picture and never over it.
TEST(MessagePopup, EachKindOfMessagePutsItsAnswersWhereTheyBelong) {
    HudRig rig;
    rig.UseKeyboard();
    rig.S().SetPlayerMoney(98765);
    rig.S().SetPlayerSkillPoints(4321);
    std::vector<Rectangle> counters;
    for (const SpriteRecord& s : rig.Draw())
        if (const Rectangle r = Covered(s); r.Y >= 228 && r.X >= 360) counters.push_back(r);
    ASSERT_FALSE(counters.empty());
    const Rectangle leftCap = rig.Atlas().HighlightRectangles()[0], rightCap = rig.Atlas().HighlightRectangles()[2];
    struct Answer {
        int EndX, Y;
    };
    constexpr int Centred = -1;  // an end choice's row: centred, so its ends follow from the answers' widths
    struct Case {
        const char* Kind;
        MessageUIType Type;
        std::vector<Answer> Answers;
    };
    const Case cases[] = {
        {"coded stela", MessageUIType::StellaCoded, {{454, 231}}},
        {"written stela", MessageUIType::Stella1, {{454, 207}}},
        {"written stela", MessageUIType::Stella5, {{454, 207}}},
        {"message in a chain", MessageUIType::End2Message, {{454, 207}}},
        {"message in a chain", MessageUIType::EndMessageChoiceA, {{454, 207}}},
        {"message in a chain", MessageUIType::SinkMessageChoiceB, {{454, 207}}},
        {"challenge offer", MessageUIType::ChallengeRoom, {{454, 207}, {454, 231}}},
        {"sink", MessageUIType::SinkMessage, {{454, 207}, {454, 231}}},
        {"end choice", MessageUIType::EndMessage, {{Centred, 207}, {Centred, 207}}},
        {"end choice", MessageUIType::End2MessageBis, {{Centred, 207}, {Centred, 207}}},
    };
    auto overlaps = [](const Rectangle& a, const Rectangle& b) {
        return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + " " + std::to_string(int(c.Type)));
        rig.Hud->PopMessageUI(c.Type);
        RunMessage(rig, 0.6f);
        const auto sprites = rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMessageUI(sb); });
        // Each answer's bar runs from its left cap to its right cap, the accepting answer's drawn first.
        std::vector<Rectangle> lefts, rights, picture;
        for (const SpriteRecord& s : sprites) {
            if (s.Source == leftCap) lefts.push_back(Covered(s));
            if (s.Source == rightCap) rights.push_back(Covered(s));
            for (const Rectangle& column : UIManager::_stelaCodedRectangles)
                if (s.Source.X == column.X && s.Source.Y >= column.Y && s.Source.Width == column.Width)
                    picture.push_back(Covered(s));
        }
        ASSERT_EQ(lefts.size(), c.Answers.size());
        ASSERT_EQ(rights.size(), c.Answers.size());
        EXPECT_EQ(picture.empty(), c.Type != MessageUIType::StellaCoded);
        std::vector<Rectangle> bars;
        for (size_t i = 0; i < lefts.size(); ++i) {
            const Rectangle bar(lefts[i].X, lefts[i].Y, rights[i].Right() - lefts[i].X, lefts[i].Height);
            bars.push_back(bar);
            EXPECT_EQ(bar.Y, c.Answers[i].Y) << "answer " << i;
            if (c.Answers[i].EndX != Centred) { EXPECT_EQ(bar.Right(), c.Answers[i].EndX) << "answer " << i; }
            for (const Rectangle& p : picture)
                EXPECT_FALSE(overlaps(bar, p)) << "an answer from " << bar.X << " to " << bar.Right() << ", y "
                                               << bar.Y << " over the coded picture at " << p.X << "," << p.Y;
        }
        if (c.Answers.front().EndX != Centred) continue;
        EXPECT_LT(bars.front().Right(), bars.back().X) << "the accepting answer on the left";
        EXPECT_NEAR((bars.front().X + bars.back().Right()) / 2.0, 240, 1) << "centred";
        for (const Rectangle& b : bars)
            for (const Rectangle& k : counters)
                EXPECT_FALSE(overlaps(b, k)) << "an answer at " << b.X << "," << b.Y << " over a counter at " << k.X
                                             << "," << k.Y;
    }
}

// The coded stela's columns wrap at 253 pixels, at their own speeds.
TEST(MessagePopup, CodedStelaColumnsWrap) {
    HudRig rig;
    rig.Hud->PopMessageUI(MessageUIType::StellaCoded);
    RunMessage(rig, 8.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(rig.Hud->StelaCodedPixels(i), 0);
        EXPECT_LT(rig.Hud->StelaCodedPixels(i), 253);
    }
    EXPECT_LT(rig.Hud->StelaCodedPixels(0), 32 * 1.0f) << "column 0 has turned once (7.9 s a turn)";
    EXPECT_GT(rig.Hud->StelaCodedPixels(1), 200) << "column 1 not yet (9.0 s a turn)";
}

// ---- Over the game picture -------------------------------------------------------------------------------------

// The pop-ups lie over the moving game picture: every word, on its box, bar or veil, reads over the darkest and
// the brightest picture alike, selected or not.
TEST(PopupText, EveryWordReadsOverAnyPicture) {
    const auto pixel = BMFont::Load("Fonts/pixelated", QV_CONTENT_DIR, {});
    HudRig rig;
    rig.GameFont = pixel.get();
    rig.UseKeyboard();
    const auto& bar = rig.Atlas().HighlightRectangles();
    const std::vector<Rectangle> plates{bar[0], bar[1], bar[2]};
    auto check = [&](const std::vector<SpriteRecord>& sprites) {
        ASSERT_GT(TextRenderer::Instance().QueuedCount(), 0);
        for (Color backdrop : {Color::Black(), Color::White()})
            EXPECT_EQ(UnreadableGlyphs(sprites, backdrop, plates), std::vector<std::string>{});
    };
    const std::vector<UpgradeType> offer{U::DodgeRoll, U::FusionCore, U::TurboLoot};
    rig.Hud->PopUpgradeUI(false);
    RunUpgrade(rig, offer, 1.0f);
    for (int selected = 0; selected < int(offer.size()); ++selected) {
        SCOPED_TRACE("upgrade " + std::to_string(selected));
        check(rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawUpgradeUI(sb, offer, selected, true); }));
    }
    for (MessageUIType type : {MessageUIType::EndMessage, MessageUIType::ChallengeRoom, MessageUIType::Stella1}) {
        SCOPED_TRACE("message " + std::to_string(int(type)));
        rig.Hud->PopMessageUI(type);
        RunMessage(rig, 1.0f);
        check(rig.Record([&](SpriteBatch& sb) { rig.Hud->DrawMessageUI(sb); }));
        rig.Hud->HideMessageUI(false);
        RunMessage(rig, 1.0f);
    }
}
