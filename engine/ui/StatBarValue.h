#pragma once

// What a stat bar shows of a component: a current value kept within 0..max. A component the bar's
// "StatPoolName" names is drawn only when it offers this.
class StatBarValue {
public:
    virtual ~StatBarValue() = default;

    // The current value, clamped into 0..max in place and kept.
    virtual float& BarCurrent() = 0;
    virtual float BarMax() const = 0;
};
