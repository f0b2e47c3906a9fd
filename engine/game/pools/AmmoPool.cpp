/*
 * Tracks ammunition in two maps keyed by type: a count, whose presence means the type is held, and
 * an equip status, which outlives the count. onInit gives the equipped type its entries, which
 * EquipAmmoType needs before it can switch; UpdateAmmoType falls back to Normal through that same
 * path.
 */
#include "game/pools/AmmoPool.h"

#include "audio/QWSound.h"
#include "core/Log.h"

AmmoPool::AmmoPool(const AmmoPool& other)
    : Pool(other), mType(other.mType), mMaxCharge(other.mMaxCharge), mCurrCharge(other.mCurrCharge) {}

AmmoPool& AmmoPool::operator=(const AmmoPool& other) {
    if (this != &other) {
        Pool::operator=(other);
        mType = other.mType;
        // The maps are emptied, not copied, so the equipped type has no entry here until onInit or
        // AddAmmoType runs again.
        mAmmo.clear();
        mEquipStatus.clear();
        mMaxCharge = other.mMaxCharge;
        mCurrCharge = other.mCurrCharge;
    }
    return *this;
}

void AmmoPool::Read(rapidjson::Value& object) {
    Pool::Read(object);
    ReadInt(object, "MaxCharge", mMaxCharge);
    ReadInt(object, "CurrCharge", mCurrCharge);
    mType = AmmoType::Normal;
}

void AmmoPool::WriteOwnKeys(PrettyWriter& writer) const {
    writer.Key("MaxCharge");
    writer.Int(mMaxCharge);
    writer.Key("CurrCharge");
    writer.Int(mCurrCharge);
}

void AmmoPool::onInit() {
    AddAmmoType(mType);
    Current() = 10.0f;
}

void AmmoPool::AddAmmoType(AmmoType type) {
    auto count = mAmmo.find(type);
    if (count != mAmmo.end()) {
        count->second = 2;
        return;
    }
    mAmmo[type] = 1;
    // A type removed and added again keeps its old status, since try_emplace leaves an existing
    // entry alone.
    mEquipStatus.try_emplace(type, false);
}

void AmmoPool::RemoveAmmoType(AmmoType type) { mAmmo.erase(type); }

void AmmoPool::EquipAmmoType(AmmoType type) {
    if (!HasAmmoType(type))
        return;
    auto equipped = mEquipStatus.find(mType);
    auto wanted = mEquipStatus.find(type);
    if (equipped == mEquipStatus.end() || wanted == mEquipStatus.end()) {
        const AmmoType missing = equipped == mEquipStatus.end() ? mType : type;
        Log::Line() << Name() << " of entity " << ID() << ": ammunition type " << static_cast<int>(missing)
                    << " has no equip status; nothing is equipped";
        return;
    }
    // Cleared before the other is set: when the type is already equipped, both iterators name one
    // entry, which must end true.
    equipped->second = false;
    wanted->second = true;
    mCurrCharge = 0;
    Current() = 0.0f;
    mType = type;
}

void AmmoPool::UpdateAmmoType(AmmoType type) {
    if (HasAmmoType(type))
        return;
    QWSound::PostEvent("WEPCHRG_PLAY_DROPCHARGE", QWSound::UniversalGOID());
    EquipAmmoType(AmmoType::Normal);
}

bool AmmoPool::ClipIsEmpty(AmmoType type) const {
    auto count = mAmmo.find(type);
    return count != mAmmo.end() && count->second == 0;
}
