/*
 * Checks that a bank survives being written to bytes and read back, and that damaged bytes or
 * values end in a FormatError. The tests start from one small valid bank and spoil it at one of
 * three stages. A value changed before writing tests the reader's own checks, since the checksum
 * then fits the bad contents. A byte changed after writing tests the header and the checksum, and
 * a changed table or sample data given straight to the decoder tests the decoder alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "platform/BankFile.h"
#include "platform/BinaryIO.h"

using namespace qv;

namespace {

// Has two buses, two layers and two samples, so index 1 is the last valid one and index 2 is just
// past the end, as the damage cases below use it.
BankFile SmallBank() {
    BankFile b;
    b.Buses = {BankPathId("bus:/"), BankPathId("bus:/Music")};
    BankEvent e;
    e.Id = BankPathId("event:/Music/A");
    e.Bus = 1;
    e.Volume = 0.8f;
    e.FadeOutSeconds = 0.25f;
    e.Layers = {{0, 1.0f, true}, {1, 0.5f, false}};
    BankParameter p;
    p.Name = "Transition";
    p.Target = BankParameterTarget::LayerGain;
    p.Layer = 1;
    p.AtMinimum = 0.0f;
    p.AtMaximum = 1.0f;
    e.Parameters = {p};
    b.Events = {e};
    b.Samples = {{22050, 3}, {44100, 2}};
    // Three frames and two, as the table above announces. The values include both limits of
    // int16_t, so a clipped or wrongly signed sample would show.
    b.SampleData = EncodeBankSamples({{1, -2, 32767}, {-32768, 5}});
    // Each id must be the BankPathId of its path, or the reader rejects the bank.
    b.Paths = {{"event:/Music/A", e.Id}, {"bus:/Music", b.Buses[1]}};
    return b;
}

}  // namespace

// Floats are compared exactly, because a stored value must come back unchanged and not merely
// close.
TEST(BankFile, RoundTripsEveryField) {
    BankFile in = SmallBank();
    BankFile out = ReadBankFile(WriteBankFile(in), "fixture");
    ASSERT_EQ(out.Events.size(), 1u);
    const BankEvent& e = out.Events[0];
    EXPECT_EQ(e.Id, in.Events[0].Id);
    EXPECT_EQ(e.Bus, 1);
    EXPECT_EQ(e.Volume, 0.8f);
    EXPECT_EQ(e.FadeOutSeconds, 0.25f);
    ASSERT_EQ(e.Layers.size(), 2u);
    EXPECT_EQ(e.Layers[1].Sample, 1u);
    EXPECT_EQ(e.Layers[1].Gain, 0.5f);
    EXPECT_TRUE(e.Layers[0].Loop);
    EXPECT_FALSE(e.Layers[1].Loop);
    ASSERT_EQ(e.Parameters.size(), 1u);
    EXPECT_EQ(e.Parameters[0].Name, "Transition");
    EXPECT_EQ(e.Parameters[0].Target, BankParameterTarget::LayerGain);
    EXPECT_EQ(e.Parameters[0].Layer, 1);
    EXPECT_EQ(out.Buses, in.Buses);
    EXPECT_EQ(out.Samples[1].SampleRate, 44100u);
    ASSERT_EQ(out.Paths.size(), 2u);
    EXPECT_EQ(out.Paths[1].Path, "bus:/Music");
    EXPECT_EQ(out.Paths[1].Id, BankPathId("bus:/Music"));
    auto frames = DecodeBankSamples(out, "fixture");
    EXPECT_EQ(frames, (std::vector<std::vector<int16_t>>{{1, -2, 32767}, {-32768, 5}}));
}

// Each case breaks a single rule of an otherwise valid bank.
TEST(BankFile, RejectsDamagedBanks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* Name; std::function<void(BankFile&)> Damage; };
    const Case cases[] = {
        {"bus index past the buses", [](BankFile& b) { b.Events[0].Bus = 2; }},
        {"layer sample past the samples", [](BankFile& b) { b.Events[0].Layers[0].Sample = 2; }},
        {"parameter layer past the layers", [](BankFile& b) { b.Events[0].Parameters[0].Layer = 2; }},
        {"unknown parameter target", [](BankFile& b) { b.Events[0].Parameters[0].Target = BankParameterTarget::Count; }},
        {"empty parameter range", [](BankFile& b) { b.Events[0].Parameters[0].Maximum = 0.0f; }},
        {"non-finite volume", [nan](BankFile& b) { b.Events[0].Volume = nan; }},
        {"negative fade-out", [](BankFile& b) { b.Events[0].FadeOutSeconds = -1.0f; }},
        {"sample rate of zero", [](BankFile& b) { b.Samples[0].SampleRate = 0; }},
        // One letter of a path, or one bit of its id, changed: the event would only be found missing later.
        {"path renamed under its id", [](BankFile& b) { b.Paths[0].Path[7] = 'N'; }},
        {"path stored under another id", [](BankFile& b) { b.Paths[1].Id ^= 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh bank for each case keeps one case's damage from causing the next one's
        // exception.
        BankFile b = SmallBank();
        c.Damage(b);
        // Writing after the damage gives the bytes a matching checksum, so it is the check of the
        // value that has to throw.
        EXPECT_THROW(ReadBankFile(WriteBankFile(b), "fixture"), FormatError);
    }
}

TEST(BankFile, RejectsWrongHeaderTruncationAndTrailingBytes) {
    auto bytes = WriteBankFile(SmallBank());
    auto badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_THROW(ReadBankFile(badMagic, "fixture"), FormatError);
    auto badVersion = bytes;
    badVersion[4] = 1;  // the version before the checksum
    EXPECT_THROW(ReadBankFile(badVersion, "fixture"), FormatError);
    auto trailing = bytes;
    trailing.push_back(0);
    EXPECT_THROW(ReadBankFile(trailing, "fixture"), FormatError);
    // Tries every shorter length, from no bytes at all to one byte missing. The full length is
    // left out because it is valid.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(ReadBankFile(std::span(bytes).first(n), "fixture"), FormatError) << "cut at " << n;
}

// A flipped byte may leave a value that still reads as valid (a bus id, a volume, a sample rate, a byte of the
// compressed samples' header): the checksum tells every one.
TEST(BankFile, EveryFlippedByteIsTold) {
    const std::vector<uint8_t> bytes = WriteBankFile(SmallBank());
    size_t told = 0;
    std::string missed;
    for (size_t at = 0; at < bytes.size(); ++at) {
        // Flips the lowest bit, the highest bit and all eight. None of the masks is zero, so the
        // byte really changes each time.
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            try {
                BankFile bank = ReadBankFile(damaged, "fixture");
                // Decoding is part of the attempt, so a flip counts as missed only if both reading
                // and decoding accept it. An exception of another type isn't caught and fails the
                // test.
                DecodeBankSamples(bank, "fixture");
                missed += " " + std::to_string(at) + "^" + std::to_string(flip);
            } catch (const FormatError&) {
                ++told;
            }
        }
    }
    std::printf("%zu of %zu flipped bytes told\n", told, bytes.size() * 3);
    EXPECT_EQ(told, bytes.size() * 3) << "read as valid:" << missed;
    // The untouched bytes must still be accepted; a reader that refused everything would pass the
    // count above.
    EXPECT_NO_THROW(ReadBankFile(bytes, "fixture"));
}

TEST(BankFile, ADamagedValueNamesTheChecksum) {
    std::vector<uint8_t> bytes = WriteBankFile(SmallBank());
    // A changed id is still a well-formed number, so the message has to come from the checksum and
    // must begin with the name given to the reader.
    bytes[12] ^= 1;  // the first bus's id
    try {
        ReadBankFile(bytes, "Master.bank");
        ADD_FAILURE() << "read as valid";
    } catch (const FormatError& e) {
        EXPECT_STREQ(e.what(), "Master.bank: its checksum does not match its contents");
    }
}

// Calls the decoder directly on a bank in memory, without writing or reading it, so neither the
// checksum nor the reader can catch the mismatch first.
TEST(BankFile, SampleDataMustMatchTheSampleTable) {
    BankFile b = SmallBank();
    b.Samples[0].FrameCount = 4;  // announces one frame more than the data holds
    EXPECT_THROW(DecodeBankSamples(b, "fixture"), FormatError);
    b = SmallBank();
    // Too few frames is an error as well: the decoder must not quietly drop the data left over.
    b.Samples[0].FrameCount = 2;  // one frame fewer
    EXPECT_THROW(DecodeBankSamples(b, "fixture"), FormatError);
    b = SmallBank();
    // Here the table is right and the encoded data ends four bytes early.
    b.SampleData.resize(b.SampleData.size() - 4);
    EXPECT_THROW(DecodeBankSamples(b, "fixture"), FormatError);
}
