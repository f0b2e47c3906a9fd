// Synthesises the placeholder sounds the sound banks name into Data/Audio/ (mono, 22,050 Hz, 16-bit WAV).
// Build and run with tools/sounds/gen-sounds.sh.
#include <functional>
#include <string>
#include <vector>

#include "SoundKit.h"

namespace {

using namespace soundkit;

// Equal temperament: twelve semitones double the frequency, so 0 gives 440 Hz, -12 gives 220 Hz
// and 12 gives 880 Hz. Negative numbers are fine.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A simple loop: a bass line, an arpeggio over a chord progression, and an optional drum pattern.
Samples Music(double bpm, int bars, const std::vector<std::vector<int>>& chords, Wave lead, bool drums, float level,
              uint32_t seed, bool seamless = false) {
    // Starts empty, because AddTone and AddNoise lengthen the buffer to fit whatever they add and
    // sum into what is already there.
    Samples out;
    // A seamless loop lets each note ring on into the next and fades it out there.
    const double ring = seamless ? 0.12 : 0.0;
    // At 112 bpm a beat lasts about 0.536 s and a bar 2.143 s, so four bars make a loop of about
    // 8.57 s.
    const double beat = 60.0 / bpm;
    const double bar = beat * 4.0;
    for (int b = 0; b < bars; ++b) {
        // The progression repeats when there are more bars than chords: eight bars over four
        // chords play it twice. Both `chords` and each chord in it must hold at least one entry,
        // since their sizes are used as divisors.
        const std::vector<int>& chord = chords[static_cast<size_t>(b) % chords.size()];
        const double t0 = b * bar;
        // The bass holds the chord's first note two octaves down: -12 becomes -36, which is 55 Hz.
        // Its decay equals the bar, so it still has a little over a third of its level when the
        // next bar starts. Passing `ring` as both extra length and release keeps the fade inside
        // the overlap with the next note.
        AddTone(out, t0, bar + ring, Note(chord[0] - 24), Note(chord[0] - 24), Wave::Triangle, 0.35f * level, 0.02, bar,
                ring);
        for (int step = 0; step < 8; ++step) {
            // Eight half-beat steps cycle through the chord, the last four an octave higher. The
            // cycle does not restart at step 4, so {-12, -9, -5} plays -12, -9, -5, -12, 3, 7, 0,
            // 3.
            const int note = chord[static_cast<size_t>(step) % chord.size()] + (step >= 4 ? 12 : 0);
            AddTone(out, t0 + step * beat / 2.0, beat / 2.0 + ring, Note(note), Note(note), lead, 0.22f * level, 0.01, 0.18,
                    ring);
        }
        if (drums) {
            // Each beat gets a short tone falling from 120 to 45 Hz, the second and fourth beats
            // add a noise hit, and a much shorter, brighter tick falls halfway to the next beat.
            for (int k = 0; k < 4; ++k) {
                AddTone(out, t0 + k * beat, 0.18, 120.0, 45.0, Wave::Sine, 0.6f * level, 0.002, 0.06);
                // The seed moves on with bar and beat, so no two hits share the same noise, yet
                // every run repeats them exactly. The ticks below start 100 higher, which keeps
                // the two ranges apart for up to 25 bars.
                if (k % 2 == 1)
                    AddNoise(out, t0 + k * beat, 0.15, 0.6, 0.3, 0.35f * level, 0.001, 0.05, seed + b * 4 + k);
                AddNoise(out, t0 + k * beat + beat / 2.0, 0.05, 0.9, 0.9, 0.12f * level, 0.001, 0.015,
                         seed + 100 + b * 4 + k);
            }
        }
    }
    if (seamless) {
        // The buffer must still hold the tail of about 0.12 s past the last bar here. Cutting it
        // to length first would leave nothing to fold into the start.
        FoldLoop(out, bars * bar);
        return out;
    }
    // Frames rounds down for starts and lengths separately, so the summed notes can end a sample
    // or so off. This pins the loop to its exact length before the ends are faded.
    out.resize(Frames(bars * bar), 0.0f);
    LoopSeam(out, 0.01);
    return out;
}

Samples Ambient(double seconds) {
    Samples out;
    // With a decay of 1e9 seconds the envelope stays at practically full level after its
    // half-second rise, giving a steady bed of low noise.
    AddNoise(out, 0.0, seconds, 0.02, 0.02, 0.9f, 0.5, 1e9, 7);
    // Start times in seconds. One too close to the end is skipped, so that no drip is cut off or
    // starts inside the closing fade: for 4 seconds the limit is 3.7, leaving 0.7, 1.9 and 2.6.
    // Later drips start higher, the one at 0.7 at 1610 Hz.
    const double drips[] = {0.7, 1.9, 2.6, 3.8, 4.4};
    for (double d : drips)
        if (d < seconds - 0.3)
            AddTone(out, d, 0.25, 1400.0 + 300.0 * d, 700.0, Wave::Sine, 0.25f, 0.002, 0.05);
    out.resize(Frames(seconds), 0.0f);
    LoopSeam(out, 0.3);
    return out;
}

// One row of the effect table: the file name without its extension, and the recipe that builds the
// samples when called.
struct Effect {
    const char* name;
    std::function<Samples()> make;
};

// `f0` must not be zero, as the glide divides by it. A short decay makes a blip, while one much
// longer than the sound, such as 10 over 0.8 s, keeps it near full level.
Samples Sweep(double seconds, double f0, double f1, Wave wave, double decay) {
    Samples s;
    AddTone(s, 0.0, seconds, f0, f1, wave, 0.8f, 0.005, decay);
    return s;
}

// The level may exceed 1 because Write scales every file to the same peak. It matters only in
// relation to layers added on top, as in the effects that follow a Burst with AddTone.
Samples Burst(double seconds, double c0, double c1, double decay, uint32_t seed) {
    Samples s;
    AddNoise(s, 0.0, seconds, c0, c1, 1.6f, 0.002, decay, seed);
    return s;
}

Samples Chime(std::vector<int> notes, double step, Wave wave) {
    Samples s;
    for (size_t i = 0; i < notes.size(); ++i)
        AddTone(s, i * step, 0.4, Note(notes[i]), Note(notes[i]), wave, 0.5f, 0.005, 0.12);
    return s;
}

// `body` adds its layers to an empty buffer, which is then cut or padded with silence to the
// loop's length. The crackle's last burst ends at 0.94 s, for instance, so 0.06 s of silence is
// added. The fade comes last because it works from the buffer's final end.
Samples Loop(double seconds, std::function<void(Samples&)> body) {
    Samples s;
    body(s);
    s.resize(Frames(seconds), 0.0f);
    LoopSeam(s, 0.02);
    return s;
}

const std::vector<Effect>& Effects() {
    // Built on the first call and kept until exit, so the returned reference stays valid. The
    // lambdas synthesise nothing until main calls them, and each noise recipe carries its own
    // fixed seed, so reordering rows does not change any file.
    static const std::vector<Effect> effects = {
        {"player_jump", [] { return Sweep(0.18, 300, 700, Wave::Square, 0.08); }},
        {"player_double_jump", [] { return Sweep(0.22, 450, 1100, Wave::Square, 0.09); }},
        {"player_land", [] { return Burst(0.15, 0.25, 0.05, 0.04, 11); }},
        {"player_wall_climb", [] { return Burst(0.12, 0.5, 0.2, 0.03, 12); }},
        {"player_footstep", [] { return Burst(0.08, 0.3, 0.1, 0.02, 13); }},
        {"player_hurt", [] { return Sweep(0.25, 500, 180, Wave::Saw, 0.1); }},
        {"player_death", [] { return Sweep(0.9, 400, 60, Wave::Saw, 0.4); }},
        {"player_powerless_switch", [] { return Sweep(0.3, 600, 250, Wave::Triangle, 0.12); }},
        {"player_attack", [] { return Burst(0.18, 0.2, 0.7, 0.06, 24); }},
        {"transform_fire", [] { Samples s = Burst(0.5, 0.2, 0.7, 0.2, 21); AddTone(s, 0, 0.5, 200, 600, Wave::Saw, 0.3f, 0.01, 0.2); return s; }},
        {"transform_lightning", [] { Samples s = Burst(0.4, 0.9, 0.6, 0.12, 22); AddTone(s, 0, 0.4, 1500, 900, Wave::Square, 0.25f, 0.001, 0.1); return s; }},
        {"transform_earth", [] { Samples s = Burst(0.5, 0.08, 0.04, 0.25, 23); AddTone(s, 0, 0.5, 90, 60, Wave::Sine, 0.5f, 0.01, 0.25); return s; }},
        {"transform_flare", [] { return Chime({0, 4, 7, 12, 16}, 0.07, Wave::Triangle); }},
        {"flare_windup", [] { return Sweep(0.8, 150, 1200, Wave::Saw, 10.0); }},
        {"fireball_launch", [] { Samples s = Burst(0.3, 0.4, 0.1, 0.1, 31); AddTone(s, 0, 0.3, 350, 120, Wave::Saw, 0.3f, 0.005, 0.1); return s; }},
        {"fireball_flying", [] { return Loop(1.0, [](Samples& s) { AddNoise(s, 0, 1.0, 0.15, 0.15, 1.2f, 0.02, 1e9, 32); }); }},
        {"lightning_crackle", [] { return Loop(1.0, [](Samples& s) { for (int i = 0; i < 8; ++i) AddNoise(s, i * 0.12, 0.1, 0.95, 0.6, 1.4f, 0.001, 0.02, 33 + i); }); }},
        {"earth_slide", [] { return Burst(0.5, 0.1, 0.05, 0.3, 41); }},
        {"earth_charging", [] { return Loop(1.0, [](Samples& s) { AddTone(s, 0, 1.0, 70, 70, Wave::Saw, 0.5f, 0.05, 1e9); AddNoise(s, 0, 1.0, 0.05, 0.05, 0.8f, 0.05, 1e9, 42); }); }},
        {"earth_charged", [] { return Chime({-12, -5, 0}, 0.06, Wave::Square); }},
        {"earth_charge_finish", [] { return Burst(0.4, 0.3, 0.05, 0.15, 43); }},
        {"attack_ineffective", [] { return Sweep(0.15, 900, 880, Wave::Triangle, 0.05); }},
        {"enemy_hit", [] { Samples s = Burst(0.12, 0.7, 0.3, 0.04, 51); AddTone(s, 0, 0.12, 300, 200, Wave::Square, 0.3f, 0.001, 0.05); return s; }},
        {"enemy_attack", [] { return Burst(0.25, 0.6, 0.2, 0.08, 52); }},
        {"enemy_death", [] { return Sweep(0.6, 300, 50, Wave::Square, 0.25); }},
        {"arrow_shot", [] { return Burst(0.2, 0.9, 0.4, 0.06, 53); }},
        {"spell_spawn", [] { return Loop(1.0, [](Samples& s) { AddTone(s, 0, 1.0, 220, 230, Wave::Triangle, 0.4f, 0.05, 1e9); AddTone(s, 0, 1.0, 331, 327, Wave::Triangle, 0.3f, 0.05, 1e9); }); }},
        {"spell_hit", [] { Samples s = Burst(0.4, 0.5, 0.1, 0.15, 54); AddTone(s, 0, 0.4, 180, 70, Wave::Sine, 0.5f, 0.002, 0.15); return s; }},
        {"volley_attack", [] { Samples s; for (int i = 0; i < 3; ++i) AddNoise(s, i * 0.15, 0.2, 0.5, 0.15, 1.4f, 0.002, 0.07, 55 + i); return s; }},
        {"shield_break", [] { Samples s = Burst(0.4, 0.95, 0.5, 0.12, 61); AddTone(s, 0, 0.4, 2000, 1200, Wave::Triangle, 0.3f, 0.001, 0.1); return s; }},
        {"shield_charge_loop", [] { return Loop(1.0, [](Samples& s) { AddTone(s, 0, 1.0, 500, 520, Wave::Sine, 0.35f, 0.05, 1e9); }); }},
        {"shield_ready", [] { return Chime({7, 12}, 0.08, Wave::Sine); }},
        {"drop_charge", [] { return Sweep(0.3, 700, 300, Wave::Square, 0.12); }},
        {"checkpoint", [] { return Chime({0, 7, 12, 19}, 0.1, Wave::Triangle); }},
        {"rune_pickup_fire", [] { return Chime({0, 4, 7}, 0.07, Wave::Saw); }},
        {"rune_pickup_lightning", [] { return Chime({2, 6, 9}, 0.05, Wave::Square); }},
        {"rune_pickup_earth", [] { return Chime({-5, -1, 2}, 0.09, Wave::Triangle); }},
        {"pickup", [] { return Chime({12, 19}, 0.05, Wave::Sine); }},
        {"vase_break", [] { Samples s; for (int i = 0; i < 4; ++i) AddNoise(s, i * 0.04, 0.2, 0.9, 0.5, 1.2f, 0.001, 0.05, 71 + i); return s; }},
        {"door_open", [] { Samples s = Burst(0.6, 0.08, 0.15, 0.3, 72); AddTone(s, 0, 0.6, 110, 140, Wave::Saw, 0.2f, 0.05, 0.3); return s; }},
        {"door_close", [] { Samples s = Burst(0.3, 0.2, 0.05, 0.1, 73); AddTone(s, 0, 0.3, 90, 55, Wave::Sine, 0.6f, 0.002, 0.1); return s; }},
        {"stinger_victory", [] { return Chime({0, 4, 7, 12, 7, 12, 16, 19}, 0.12, Wave::Square); }},
        {"chain_swing", [] { return Loop(0.8, [](Samples& s) { for (int i = 0; i < 4; ++i) AddTone(s, i * 0.2, 0.15, 2400, 2200, Wave::Triangle, 0.2f, 0.001, 0.03); }); }},
        {"chain_halt", [] { return Burst(0.15, 0.9, 0.7, 0.03, 81); }},
        {"chain_forward", [] { return Sweep(0.2, 1800, 2600, Wave::Triangle, 0.06); }},
        {"chain_back", [] { return Sweep(0.2, 2600, 1800, Wave::Triangle, 0.06); }},
        {"stone_raise", [] { Samples s = Burst(0.35, 0.05, 0.12, 0.15, 82); AddTone(s, 0, 0.35, 80, 120, Wave::Sine, 0.4f, 0.01, 0.15); return s; }},
        {"stone_lower", [] { Samples s = Burst(0.35, 0.12, 0.05, 0.15, 83); AddTone(s, 0, 0.35, 120, 80, Wave::Sine, 0.4f, 0.01, 0.15); return s; }},
        {"wood_raise", [] { return Sweep(0.12, 500, 650, Wave::Triangle, 0.04); }},
        {"wood_lower", [] { return Sweep(0.12, 650, 500, Wave::Triangle, 0.04); }},
        {"wood_forward", [] { return Chime({5, 9}, 0.05, Wave::Triangle); }},
        {"wood_back", [] { return Chime({9, 5}, 0.05, Wave::Triangle); }},
        {"torch_idle", [] { return Loop(1.5, [](Samples& s) { AddNoise(s, 0, 1.5, 0.08, 0.12, 0.9f, 0.05, 1e9, 91); }); }},
    };
    return effects;
}

} // namespace

int main(int argc, char** argv) {
    // The folder has to exist already, since opening a file for writing does not create it.
    const std::string folder = argc > 1 ? argv[1] : "Data/Audio";
    // `&=` still evaluates its right side after a failure, so one file that cannot be written does
    // not stop the rest. `ok && Write(...)` would skip them.
    bool ok = true;
    // Minor progressions, semitones from A4.
    ok &= Write(folder, "music_explore", Music(112, 4, {{-12, -9, -5}, {-16, -12, -9}, {-19, -16, -12}, {-14, -10, -7}},
                                               Wave::Triangle, false, 0.8f, 100));
    ok &= Write(folder, "music_battle", Music(140, 4, {{-12, -9, -5}, {-12, -9, -5}, {-14, -10, -7}, {-11, -8, -4}},
                                              Wave::Square, true, 0.8f, 200));
    // The last argument selects the folded seam instead of faded ends. Without drums the seed has
    // no effect.
    ok &= Write(folder, "music_menu", Music(96, 8, {{-9, -5, -2}, {-14, -9, -5}, {-12, -9, -5}, {-16, -12, -9}}, Wave::Sine,
                                            false, 0.8f, 300, true));
    ok &= Write(folder, "music_credits", Music(84, 8, {{-12, -9, -5}, {-7, -3, 0}, {-9, -5, -2}, {-14, -10, -7}},
                                               Wave::Triangle, false, 0.8f, 400, true));
    ok &= Write(folder, "ambient_cave", Ambient(4.0));
    // Each effect is built, written and released before the next, so only one is held in memory at
    // a time.
    for (const Effect& effect : Effects())
        ok &= Write(folder, effect.name, effect.make());
    // A single failed write is enough for a non-zero exit status, which lets a calling script
    // notice it.
    return ok ? 0 : 1;
}
