/*
 * Loads and saves a boss, clones it, and numbers everything it is made of. Visit with a reader, or
 * Copy from another boss, fills the owning lists, attaches weapons and emitters to the boss, and
 * ends in InitIds. That step flattens the boss's own items and those of its part tree into tables
 * of raw pointers indexed by id, the order the timelines rely on. The tables point into the owning
 * lists, so they have to be rebuilt after those lists change. The remaining methods turn life and
 * torque state into shares.
 */
#include "bosses/Boss.h"

#include <algorithm>
#include <utility>

#include "bosses/BossRecordItems.h"
#include "gfx/TextureManager.h"
#include "state/GameStates.h"
#include "tuning/GameSettings.h"

namespace qv {

namespace {

// A null list is written as a count of 0 and comes back as an empty list, not as null. Reading
// fills a fresh vector before publishing it as const, so a list already shared with another row is
// never altered.
template <class IO, class T> void VisitList(IO& io, std::shared_ptr<const std::vector<T>>& list) {
    const size_t n = io.Count(list ? list->size() : 0, 4, BossRecordLimits::Attacks, "attack");
    if constexpr (IO::Reading) {
        auto read = std::make_shared<std::vector<T>>(n);
        for (T& v : *read) {
            if constexpr (std::is_same_v<T, float>) io.Float(v);
            else io.Int(v);
        }
        list = std::move(read);
    } else {
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, float>) io.Float((*list)[i]);
            else io.Int((*list)[i]);
        }
    }
}

// The outer index is an animation id and the inner one an item id, so an animation without
// timelines still takes its place as a count of 0.
template <class IO> void VisitTimelineTable(IO& io, BossTimelineTable& table) {
    const size_t animations = io.Count(table.size(), 4, BossRecordLimits::Animations, "timeline animation");
    if constexpr (IO::Reading) table.assign(animations, {});
    for (auto& timelines : table) {
        const size_t n = io.Count(timelines.size(), BossSequence::MinRecordBytes, BossRecordLimits::Objects, "timeline");
        if constexpr (IO::Reading) timelines.assign(n, BossSequence());
        for (BossSequence& timeline : timelines) timeline.Visit(io);
    }
}

template <class IO> void VisitZoning(IO& io, std::vector<std::vector<Rectangle>>& zones) {
    const size_t z = io.Count(zones.size(), 4, BossRecordLimits::Zones, "zone");
    if constexpr (IO::Reading) zones.assign(z, {});
    for (auto& zone : zones) {
        // One byte is the least a rectangle can take, since an absent one is only its flag.
        const size_t r = io.Count(zone.size(), 1, BossRecordLimits::Objects, "zone rectangle");
        if constexpr (IO::Reading) zone.assign(r, Rectangle());
        for (Rectangle& rect : zone) {
            // An absent rectangle is an empty one, so an empty one is written as absent.
            bool present = !(rect == Rectangle());
            io.Bool(present);
            // When reading, the slot keeps its default rectangle, so the indices of the rectangles
            // after it do not shift.
            if (!present) continue;
            io.Int(rect.X);
            io.Int(rect.Y);
            io.Int(rect.Width);
            io.Int(rect.Height);
        }
    }
}

// The smallest row is 20 bytes: a 4-byte threshold and four empty lists of one 4-byte count each.
template <class IO> void VisitRows(IO& io, std::vector<BossAttackTable>& rows) {
    const size_t n = io.Count(rows.size(), 20, BossRecordLimits::AttackRows, "attack row");
    if constexpr (IO::Reading) rows.assign(n, BossAttackTable());
    for (BossAttackTable& row : rows) row.Visit(io);
}

// An event the sound bank lacks plays nothing.
template <class IO> void VisitSoundEvent(IO& io, SoundEvent& evt) { io.Enum(evt); }

template <class T> int32_t NonNull(const std::vector<std::unique_ptr<T>>& list) {
    int32_t n = 0;
    for (const auto& item : list) n += item ? 1 : 0;
    return n;
}

}  // namespace

template <class IO> void BossAttackTable::Visit(IO& io) {
    io.Float(HPThreshold);
    VisitList(io, AnimationID);
    VisitList(io, AnimationChanceStart);
    VisitList(io, AttackRepeat);
    VisitList(io, PostAttackIdleRepeat);
}

// The sequence of calls is the record layout, so reordering or inserting a field changes the
// format for reader and writer alike. The catalog id is not part of the record; it comes from the
// caller and is ignored when writing.
template <class IO> void Boss::Visit(IO& io, int32_t catalogId) {
    // Has to be set before the weapons are read, because GetHitSource puts the id into the hit
    // source they receive.
    if constexpr (IO::Reading) _catalogId = catalogId;
    io.String(_name);
    io.Int(_textureId);
    io.Int(_bestiaryOrder);
    io.Int(_icon.X);
    io.Int(_icon.Y);
    io.Int(_icon.Width);
    io.Int(_icon.Height);
    io.Float(_timeBeforeUIAppears);
    io.Float(_musicStartTime);
    io.Int(_outroSprayFrames);
    io.Int(_initialHP);
    io.Int(_altInitialHP);
    io.Int(_money);
    io.Enum(_family);
    io.Bool(_smashResist);
    io.Bool(_altSmashResist);
    io.Float(_forcedHitTimeSmash);
    io.Float(_forcedHitSpeedSmash);
    io.Enum(_forceHitEasingSmash);
    io.Enum(_forceHitEasingTypeSmash);
    io.Float(_forceHitReboundFactorSmash);
    io.Vec(_stunEffectPosition);
    io.Float(_baseStunTime);
    io.Float(_altBaseStunTime);
    io.Vec(_warningPosition);
    bossrecord::VisitWeapons(io, _weapons, GetHitSource());
    bossrecord::VisitEmitters(io, _particleEmitters);
    bossrecord::VisitColliders(io, _weakSpotColliders, BossColliderType::WeakSpot);
    bossrecord::VisitColliders(io, _attackColliders, BossColliderType::Attack);
    io.Float(_wallCollider.X);
    io.Float(_wallCollider.Y);
    io.Float(_wallCollider.Width);
    io.Float(_wallCollider.Height);
    if constexpr (IO::Reading) {
        _wallCollider = RectangleCollider(_wallCollider.X, _wallCollider.Y, _wallCollider.Width, _wallCollider.Height);
        // Needs the weapons and emitters already read. It covers only the boss's own; each part is
        // handed the boss in its Visit below.
        AttachAll();
    }
    const size_t parts = io.Count(_parts.size(), BossPart::MinRecordBytes, BossRecordLimits::Objects, "part");
    if constexpr (IO::Reading) {
        // The parts are held by unique_ptr and cannot be filled from one copied value, so each is
        // created separately.
        _parts.clear();
        for (size_t i = 0; i < parts; ++i) _parts.push_back(std::make_unique<BossPart>());
    }
    for (auto& part : _parts) part->Visit(io, *this, 0);
    const size_t animations =
        io.Count(_animations.size(), Animation::MinRecordBytes, BossRecordLimits::Animations, "animation");
    if constexpr (IO::Reading) _animations.assign(animations, Animation());
    for (Animation& animation : _animations) animation.Visit(io);
    VisitTimelineTable(io, _fireSequences);
    VisitTimelineTable(io, _particleSequences);
    VisitTimelineTable(io, _colliderSequences);
    VisitTimelineTable(io, _soundSequences);
    const size_t smashable =
        io.Count(_smashableSequences.size(), BossSequence::MinRecordBytes, BossRecordLimits::Animations, "timeline");
    if constexpr (IO::Reading) _smashableSequences.assign(smashable, BossSequence());
    for (BossSequence& timeline : _smashableSequences) timeline.Visit(io);
    VisitZoning(io, _zoningRectangles);
    VisitRows(io, _attackTable);
    VisitRows(io, _altAttackTable);
    io.Int(_introAnimation);  // the outro's id comes before the two stun ids
    io.Int(_outroAnimation);
    io.Int(_stunAnimation);
    io.Int(_altStunAnimation);
    io.Int(_phaseTransitionAnimation);
    io.Float(_altMusicStartTime);  // the reverse of the first phase's order
    io.Float(_altTimeBeforeUIAppears);
    // The smallest sound is 5 bytes: one for an empty name and four for the event.
    const size_t sounds = io.Count(_sounds.size(), 5, BossRecordLimits::Objects, "sound");
    if constexpr (IO::Reading) _sounds.assign(sounds, BossSound(SoundEvent::None, {}));
    for (BossSound& sound : _sounds) {
        // Name and event go through locals because a BossSound is replaced whole after reading;
        // when writing, the locals are merely the source.
        std::string name = sound.Name();
        SoundEvent evt = sound.Sound();
        io.String(name);
        VisitSoundEvent(io, evt);
        if constexpr (IO::Reading) sound = BossSound(evt, name);
    }
    VisitSoundEvent(io, _getHitSound);
    VisitSoundEvent(io, _hpWarningSound);
    io.Int(_bestiaryOffsetX);
    io.Int(_bestiaryOffsetY);
    if constexpr (IO::Reading) {
        // Current life is not stored, so a boss just read starts with the first phase's full life.
        _hp = float(_initialHP);
        // Comes last because it needs the finished part tree, the animations and the special
        // animation ids.
        InitIds();
    }
}

template void Boss::Visit(BossRecordReader&, int32_t);
template void Boss::Visit(BossRecordWriter&, int32_t);

// Null slots are skipped. Weapons and emitters that belong to parts are not reached from here.
void Boss::AttachAll() {
    for (auto& weapon : _weapons)
        if (weapon) weapon->AttachBoss(this);
    for (auto& emitter : _particleEmitters)
        if (emitter) emitter->AttachBoss(this);
}

// Copy carries these fields over through this method and SetSettings, so a new setting must be
// added to both or the live boss falls back to its default.
Boss::Settings Boss::GetSettings() const {
    Settings s;
    s.Name = _name;
    s.TextureId = _textureId, s.BestiaryOrder = _bestiaryOrder, s.Icon = _icon;
    s.TimeBeforeUIAppears = _timeBeforeUIAppears, s.MusicStartTime = _musicStartTime;
    s.AltTimeBeforeUIAppears = _altTimeBeforeUIAppears, s.AltMusicStartTime = _altMusicStartTime;
    s.OutroSprayFrames = _outroSprayFrames, s.InitialHP = _initialHP, s.AltInitialHP = _altInitialHP;
    s.Money = _money, s.Family = _family, s.SmashResist = _smashResist, s.AltSmashResist = _altSmashResist;
    s.ForcedHitTimeSmash = _forcedHitTimeSmash, s.ForcedHitSpeedSmash = _forcedHitSpeedSmash;
    s.ForceHitEasingSmash = _forceHitEasingSmash, s.ForceHitEasingTypeSmash = _forceHitEasingTypeSmash;
    s.ForceHitReboundFactorSmash = _forceHitReboundFactorSmash, s.StunEffectPosition = _stunEffectPosition;
    s.BaseStunTime = _baseStunTime, s.AltBaseStunTime = _altBaseStunTime, s.WarningPosition = _warningPosition;
    s.WallCollider = _wallCollider;
    s.IntroAnimation = _introAnimation, s.OutroAnimation = _outroAnimation, s.StunAnimation = _stunAnimation;
    s.AltStunAnimation = _altStunAnimation, s.PhaseTransitionAnimation = _phaseTransitionAnimation;
    s.GetHitSound = _getHitSound, s.HpWarningSound = _hpWarningSound;
    s.BestiaryOffsetX = _bestiaryOffsetX, s.BestiaryOffsetY = _bestiaryOffsetY;
    return s;
}

void Boss::SetSettings(const Settings& s) {
    _name = s.Name;
    _textureId = s.TextureId, _bestiaryOrder = s.BestiaryOrder, _icon = s.Icon;
    _timeBeforeUIAppears = s.TimeBeforeUIAppears, _musicStartTime = s.MusicStartTime;
    _altTimeBeforeUIAppears = s.AltTimeBeforeUIAppears, _altMusicStartTime = s.AltMusicStartTime;
    _outroSprayFrames = s.OutroSprayFrames, _initialHP = s.InitialHP, _altInitialHP = s.AltInitialHP;
    // Applying settings also refills life to the first phase's full value, whatever damage had
    // been taken.
    _hp = float(s.InitialHP);
    _money = s.Money, _family = s.Family, _smashResist = s.SmashResist, _altSmashResist = s.AltSmashResist;
    _forcedHitTimeSmash = s.ForcedHitTimeSmash, _forcedHitSpeedSmash = s.ForcedHitSpeedSmash;
    _forceHitEasingSmash = s.ForceHitEasingSmash, _forceHitEasingTypeSmash = s.ForceHitEasingTypeSmash;
    _forceHitReboundFactorSmash = s.ForceHitReboundFactorSmash, _stunEffectPosition = s.StunEffectPosition;
    _baseStunTime = s.BaseStunTime, _altBaseStunTime = s.AltBaseStunTime, _warningPosition = s.WarningPosition;
    _wallCollider = s.WallCollider;
    _introAnimation = s.IntroAnimation, _outroAnimation = s.OutroAnimation, _stunAnimation = s.StunAnimation;
    _altStunAnimation = s.AltStunAnimation, _phaseTransitionAnimation = s.PhaseTransitionAnimation;
    _getHitSound = s.GetHitSound, _hpWarningSound = s.HpWarningSound;
    _bestiaryOffsetX = s.BestiaryOffsetX, _bestiaryOffsetY = s.BestiaryOffsetY;
}

// Builds a boss with fresh playback and fight state. Null slots are dropped, which can move later
// items to a lower list position but leaves their ids alone, since InitIds counts only filled
// slots.
std::unique_ptr<Boss> Boss::Copy() const {
    auto copy = std::make_unique<Boss>();
    // Set before the weapons are made, because the copy's GetHitSource below reads it.
    copy->_catalogId = _catalogId;
    copy->_world = _world;
    copy->SetSettings(GetSettings());
    copy->_hasExploded = false;
    // Each weapon is built anew with the copy's hit source; reusing the template's would credit
    // hits to a boss that is never played.
    for (const auto& w : _weapons)
        if (w)
            copy->_weapons.push_back(std::make_unique<BossWeapon>(w->EmitterModelId, w->RelativePosition,
                                                                  w->RelativeRotation, w->Name, copy->GetHitSource()));
    for (const auto& e : _particleEmitters)
        if (e)
            copy->_particleEmitters.push_back(std::make_unique<ParticleEmitter>(
                e->EmitterModelId, e->ParticleTime, e->ParticleCount, e->RelativePosition, e->Randomness,
                e->RelativeRotation, e->ScreenshakeDirection, e->ScreenshakeForce, e->ScreenshakeDuration, e->Name));
    copy->AttachAll();
    for (const auto& c : _weakSpotColliders)
        if (c) copy->_weakSpotColliders.push_back(std::make_unique<BossCollider>(c->Copy()));
    for (const auto& c : _attackColliders)
        if (c) copy->_attackColliders.push_back(std::make_unique<BossCollider>(c->Copy()));
    for (const auto& part : _parts)
        if (part) copy->_parts.push_back(part->Copy(*copy));
    for (const Animation& animation : _animations) copy->_animations.push_back(animation.Copy());
    // Animations without timelines are kept as empty entries, because the position in the table is
    // the animation id.
    auto copyTable = [](const BossTimelineTable& table) {
        BossTimelineTable out;
        for (const auto& timelines : table) {
            out.emplace_back();
            for (const BossSequence& timeline : timelines) out.back().push_back(timeline.Copy());
        }
        return out;
    };
    copy->_fireSequences = copyTable(_fireSequences);
    copy->_particleSequences = copyTable(_particleSequences);
    copy->_colliderSequences = copyTable(_colliderSequences);
    copy->_soundSequences = copyTable(_soundSequences);
    for (const BossSequence& timeline : _smashableSequences) copy->_smashableSequences.push_back(timeline.Copy());
    copy->_attackTable = _attackTable;  // rows as values; their lists are shared, being only read
    copy->_altAttackTable = _altAttackTable;
    for (const BossSound& sound : _sounds) copy->_sounds.push_back(sound.Copy());
    copy->_zoningRectangles = _zoningRectangles;
    // The id tables must point at the copy's own objects, so they are built from its lists and not
    // copied.
    copy->InitIds();
    return copy;
}

// Has to agree with the ids InitIds hands out, as it sizes the table they are written into; the
// emitter, collider and part counts work the same way.
int32_t Boss::WeaponsCount() const {
    int32_t n = NonNull(_weapons);
    for (const auto& part : _parts)
        if (part) n += part->WeaponsCount();
    return n;
}

int32_t Boss::ParticleEmittersCount() const {
    int32_t n = NonNull(_particleEmitters);
    for (const auto& part : _parts)
        if (part) n += part->ParticleEmittersCount();
    return n;
}

// Weak spots and attack circles share one range of ids.
int32_t Boss::CollidersCount() const {
    int32_t n = NonNull(_weakSpotColliders) + NonNull(_attackColliders);
    for (const auto& part : _parts)
        if (part) n += part->CollidersCount();
    return n;
}

// Each top-level part counts itself plus its sub-parts: with 3 under the first and none under the
// second, (1 + 3) + (1 + 0) = 5.
int32_t Boss::PartsCount() const {
    int32_t n = 0;
    for (const auto& part : _parts)
        if (part) n += 1 + part->SubPartsCount();
    return n;
}

// Ids run through the boss's own items first and then through the parts in list order. With weapon
// slots filled, null, filled, the boss takes ids 0 and 1 and the first part starts at 2. Changing
// this order would pair timelines with the wrong items.
void Boss::InitIds() {
    _weaponsById.assign(size_t(WeaponsCount()), nullptr);
    _particleEmittersById.assign(size_t(ParticleEmittersCount()), nullptr);
    _collidersById.assign(size_t(CollidersCount()), nullptr);
    int32_t weapon = 0, emitter = 0, collider = 0;
    for (const auto& w : _weapons)
        if (w) _weaponsById[size_t(weapon++)] = w.get();
    for (const auto& e : _particleEmitters)
        if (e) _particleEmittersById[size_t(emitter++)] = e.get();
    // Weak spots come before attack circles, so adding a weak spot shifts the id of every collider
    // after it.
    for (const auto& c : _weakSpotColliders)
        if (c) _collidersById[size_t(collider++)] = c.get();
    for (const auto& c : _attackColliders)
        if (c) _collidersById[size_t(collider++)] = c.get();
    for (const auto& part : _parts) {
        if (!part) continue;
        // Each call receives the next free id and returns the one after the last it used, which
        // lets the numbering run on from part to part.
        weapon = part->InitWeaponIds(_weaponsById, weapon);
        emitter = part->InitParticleEmitterIds(_particleEmittersById, emitter);
        collider = part->InitColliderIds(_collidersById, collider);
    }
    _partsById.assign(size_t(PartsCount()), nullptr);
    int32_t next = 0;
    for (const auto& part : _parts) {
        if (!part) continue;
        _partsById[size_t(next)] = part.get();
        part->SetDepth(0);
        // The part itself has taken id next, so its sub-parts begin at next + 1 and at depth 1;
        // the next top-level part follows after them.
        next = part->InitPartIds(_partsById, next + 1, 1);
    }
    // Stable exchange sort by drawing priority: equal priorities keep their pre-order.
    _partsByDrawingOrder = _partsById;
    auto& order = _partsByDrawingOrder;
    // A swap steps back to test the moved part against its new neighbour. Priorities 2, 1, 1
    // become 1, 2, 1 and then 1, 1, 2; the >= lets equal ones pass without a swap.
    for (size_t i = 0; i < order.size();) {
        if (i == 0 || order[i]->DrawingPriority() >= order[i - 1]->DrawingPriority()) {
            ++i;
        } else {
            std::swap(order[i], order[i - 1]);
            --i;
        }
    }
    InitAttackID();
}

// Collects the animations that can be chosen as attacks. With five animations, intro 0, stun 3,
// the other special ids at -1 and a negative transition animation on 4, the list is 1, 2. An id of
// -1 matches nothing, so an intro left at -1 does not exclude animation 0.
void Boss::InitAttackID() {
    _attackAnimationID.clear();
    for (size_t j = 0; j < _animations.size(); ++j) {
        const int32_t id = int32_t(j);
        if (id == _introAnimation || id == _outroAnimation || id == _stunAnimation || id == _altStunAnimation ||
            id == _phaseTransitionAnimation)
            continue;
        if (_animations[j].TransitionAnimation() >= 0) _attackAnimationID.push_back(id);
    }
}

void Boss::LoadAssets() {
    // A texture the boss family lacks loads nothing, and the boss draws without it.
    if (TextureManager::HasSlot(_textureId, TextureType::Bosses))
        TextureManager::Instance().LoadTexture(_textureId, TextureType::Bosses);
    for (const auto& part : _parts)
        if (part) part->LoadAssets();
}

// Gives the remaining share of the current phase's life, counting _specialAttackDamage as already
// lost although _hp still holds it: outside the post-game, 150 of 200 with 50 special damage gives
// 0.5. The result is not clamped.
float Boss::Life() const {
    float max = float(_isAltPhase ? _altInitialHP : _initialHP);
    const GameStates& states = GameStates::Instance();
    if (states.IsPostGame()) {
        // This factor and the enemy setting's below multiply together when both apply. They raise
        // only the maximum, so _hp has to be on the same scale for the share to be right.
        if (_catalogId == GreedBossId && states.HasBeatGreedBoss()) max *= GameSettings::GreedComebackHP;
        if (states.PostGameEnemy() == PostGameOptionType::Enabled) max *= GameSettings::PostGameEnemyHPBig;
        else if (states.PostGameEnemy() == PostGameOptionType::EvenMoreEnabled) max *= GameSettings::PostGameEnemyHPBigger;
    }
    return max > 0 ? (_hp - _specialAttackDamage) / max : 0;  // a phase without life shows none
}

// Maps a modifier between 1 and the setting's maximum onto 0 to 1, so the default of 1 gives 0. If
// the maximum were 3, a modifier of 2 would give (2 - 1) / (3 - 1) = 0.5.
float Boss::ExtremeTorqueDamage() const {
    return (_extremeTorqueDamageModifier - 1) / (GameSettings::ExtremeTorqueDamageModifier - 1);
}

float Boss::ExtremeTorqueProgress() const {
    // The first step counts as 0 and the clamp lifts the initial progress of 0, which would come
    // out negative. If the maximum were 5 hits, a progress of 3 would give 2 / 4 = 0.5.
    return std::clamp((_extrmeTorqueProgress - 1) / (GameSettings::ExtremeTorqueMaxHit - 1), 0.0f, 1.0f);
}

}  // namespace qv
