#pragma once
#include <cstdint>
#include <map>

#include "game/pools/Pool.h"

// Kinds of ammunition: the editor shows them as "Normal Ammo", "Explosive Ammo", "Slow Ammo" and
// "Shield Ammo".
enum class AmmoType : std::int32_t {
    Normal = 0,
    Explosive = 1,
    Slow = 2,
    Shield = 3,
};

// Ammunition: the equipped type, a count per type held and an equip status per type.
class AmmoPool : public Pool {
public:
    explicit AmmoPool(unsigned entityId) : Pool(entityId, ::PoolType::Ammo) {}
    // A copy starts with empty counts and statuses.
    AmmoPool(const AmmoPool& other);
    AmmoPool& operator=(const AmmoPool& other);

    static std::string_view TypeName() { return "AmmoPool"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new AmmoPool(*this); }

    // The Pool keys, "MaxCharge" and "CurrCharge" (integers); the equipped type becomes Normal.
    void Read(rapidjson::Value& object) override;
    // Adds the equipped type; current = 10.
    void onInit() override;

    // A type without a count gets count 1 (and status false when it has none); one with a count
    // gets count 2.
    void AddAmmoType(AmmoType type);
    // Erases the type's count; its status stays.
    void RemoveAmmoType(AmmoType type);
    bool HasAmmoType(AmmoType type) const { return mAmmo.count(type) != 0; }
    // Nothing for a type without a count. Otherwise the equipped type's status becomes false and
    // this type's true, the charge and the current value 0, and this type is equipped. A missing
    // status is reported in one line and nothing changes.
    void EquipAmmoType(AmmoType type);
    // A type without a count posts "WEPCHRG_PLAY_DROPCHARGE" on the universal emitter and equips
    // Normal.
    void UpdateAmmoType(AmmoType type);
    // False for a type without a count, otherwise whether its count is 0.
    bool ClipIsEmpty(AmmoType type) const;
    int AmmoTypeCount() const { return static_cast<int>(mAmmo.size()); }

    AmmoType& Type() { return mType; }
    int& MaxCharge() { return mMaxCharge; }
    int& CurrCharge() { return mCurrCharge; }
    std::map<AmmoType, int> Ammo() const { return mAmmo; }
    std::map<AmmoType, bool> EquipStatus() const { return mEquipStatus; }

protected:
    void WriteOwnKeys(PrettyWriter& writer) const override;

private:
    AmmoType mType = AmmoType::Normal;
    std::map<AmmoType, int> mAmmo;
    std::map<AmmoType, bool> mEquipStatus;
    int mMaxCharge = 0;
    int mCurrCharge = -1;
};
