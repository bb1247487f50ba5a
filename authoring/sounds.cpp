// Authoring tool: synthesises the game's sound effects and its theme music from code.
//
// Run from the repository root: `sounds [output-dir]` (default assets/sounds). It writes one clip
// `Name.wav` per single sound of the game's table (game::kNamedSounds), clips `Name_1.wav`,
// `Name_2.wav`, `Name_3.wav` per set that a random clip is drawn from, and `music/MainTheme.wav`.
// Every clip is 16-bit mono PCM at 22,050 Hz. The noise comes from a generator seeded by the
// sound's name, so the output is the same bytes on every run.
//
// The building blocks are plain oscillators with frequency curves, decaying envelopes, filtered
// noise, additive bells (inharmonic partials), a plucked string (a delay line that averages
// itself) and voices made by additive formant synthesis: the harmonics of a pitch are weighted by
// resonance curves at the vowel's formant frequencies, which gives "oh", "ah" and "wow" without
// any recording. Each effect is then freed of DC, given a short fade at both ends (no click) and
// scaled to its own peak level, below full scale. The music is rendered into a ring, so the tails
// of the last bar's notes land at the start and the loop has no seam.
//
// Before anything is written every clip is checked (length, peak, no clipped sample, not silent,
// quiet ends); a clip that fails stops the program with the reason and nothing is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/platform/sfx_manager.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquistGuard = 0.45 * kRate;  // no partial above this

// ------------------------------------------------------------------------------------------------
// Randomness: xorshift64*, seeded from the sound's name (FNV-1a), so every clip has its own noise
// and a rerun gives the same bytes.

class Noise {
public:
    explicit Noise(const std::string& seedText) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : seedText) h = (h ^ c) * 1099511628211ull;
        state_ = h ? h : 1;
    }
    // Uniform in [0, 1).
    double Unit() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 2685821657736338717ull) >> 11) / 9007199254740992.0;
    }
    double Signed() { return Unit() * 2 - 1; }
    double Between(double a, double b) { return a + (b - a) * Unit(); }

private:
    uint64_t state_;
};

// ------------------------------------------------------------------------------------------------
// A clip and what adds sound to it. Times are seconds; `t` handed to a curve is the time since the
// event began.

using Curve = std::function<double(double)>;

struct Clip {
    std::vector<double> s;
    explicit Clip(double seconds) : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0) {}
    double Seconds() const { return static_cast<double>(s.size()) / kRate; }
};

enum class Wave { Sine, Triangle, Square, Saw };

// One period of `wave` at phase `p` (cycles) for a tone of `freq` Hz, band-limited below Nyquist.
double WaveAt(Wave wave, double p, double freq) {
    const double x = 2 * kPi * p;
    switch (wave) {
        case Wave::Sine: return std::sin(x);
        case Wave::Triangle: {
            const double f = p - std::floor(p);
            return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        }
        case Wave::Square:  // rounded: odd harmonics, fewer for high notes
        case Wave::Saw: {
            double sum = 0;
            const bool odd = wave == Wave::Square;
            for (int k = 1; k * freq < kNyquistGuard && k <= 24; k += odd ? 2 : 1) sum += std::sin(k * x) / k;
            return sum * (odd ? 1.1 : 0.6);
        }
    }
    return 0;
}

// Adds a tone from `start` for `length`, its frequency and loudness following the curves.
void Tone(Clip& c, double start, double length, Wave wave, const Curve& freq, const Curve& env, double amp = 1) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < n && first + i < c.s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = freq(t);
        c.s[first + i] += amp * env(t) * WaveAt(wave, phase, f);
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

// A band-pass (two-pole state-variable filter) over white noise, its centre following `centre`.
void NoiseBand(Clip& c, Noise& rnd, double start, double length, const Curve& centre, double q, const Curve& env,
               double amp = 1) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    double low = 0, band = 0;
    for (size_t i = 0; i < n && first + i < c.s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 2 * std::sin(kPi * std::min(centre(t), 3500.0) / kRate);
        const double high = rnd.Signed() - low - band / q;
        band += f * high;
        low += f * band;
        c.s[first + i] += amp * env(t) * band;
    }
}

// A struck bell: inharmonic partials, the higher ones dying sooner.
void Bell(Clip& c, double start, double freq, double decay, double amp = 1) {
    const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.43};
    const double gains[] = {1.0, 0.55, 0.4, 0.22, 0.12};
    for (int k = 0; k < 5; ++k) {
        if (freq * ratios[k] >= kNyquistGuard) break;
        const double d = decay / (1 + k * 0.8);
        Tone(c, start, std::min(decay * 5, c.Seconds() - start), Wave::Sine, [=](double) { return freq * ratios[k]; },
             [=](double t) { return std::min(1.0, t / 0.002) * std::exp(-t / d); }, amp * gains[k]);
    }
}

// A plucked string: a burst of noise in a delay line one period long that averages itself.
void Pluck(std::vector<double>& out, size_t at, double freq, double seconds, double amp, Noise& rnd, bool wrap) {
    const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / freq)));
    std::vector<double> line(period);
    for (double& v : line) v = rnd.Signed();
    const size_t n = static_cast<size_t>(seconds * kRate);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (k + 1) % period;
        const double v = line[k];
        line[k] = 0.498 * (line[k] + line[next]);
        k = next;
        size_t j = at + i;
        if (j >= out.size()) {
            if (!wrap) break;
            j %= out.size();
        }
        out[j] += amp * v * std::min(1.0, static_cast<double>(i) / 40);
    }
}

// A voice: the harmonics of `pitch`, each weighted by three formant resonances, so the vowel
// follows the formant curve.
struct Formants {
    double f1, f2, f3;
};
Formants Vowel(char v) {
    switch (v) {
        case 'a': return {800, 1200, 2600};
        case 'e': return {500, 1800, 2600};
        case 'i': return {300, 2300, 3000};
        case 'o': return {500, 850, 2500};
        case 'u': return {330, 700, 2400};
        default: return {600, 1000, 2500};  // a murmur
    }
}
Formants Blend(Formants a, Formants b, double x) {
    return {a.f1 + (b.f1 - a.f1) * x, a.f2 + (b.f2 - a.f2) * x, a.f3 + (b.f3 - a.f3) * x};
}

void Voice(Clip& c, double start, double length, const Curve& pitch, const std::function<Formants(double)>& vowel,
           const Curve& env, double amp = 1) {
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < n && first + i < c.s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f0 = pitch(t);
        const Formants fm = vowel(t);
        double sum = 0;
        for (int k = 1; k * f0 < 4000 && k <= 40; ++k) {
            const double h = k * f0;
            const auto peak = [h](double centre, double width, double gain) {
                const double x = (h - centre) / width;
                return gain / (1 + x * x);
            };
            const double weight = peak(fm.f1, 90, 1.0) + peak(fm.f2, 120, 0.6) + peak(fm.f3, 180, 0.25);
            sum += weight * std::sin(2 * kPi * k * phase) / std::sqrt(static_cast<double>(k));
        }
        c.s[first + i] += amp * env(t) * sum;
        phase += f0 / kRate;
        phase -= std::floor(phase);
    }
}

// Envelopes.
Curve Decay(double attack, double tau) {
    return [=](double t) { return std::min(1.0, t / attack) * std::exp(-t / tau); };
}
Curve Swell(double length, double attack, double release) {
    return [=](double t) {
        if (t < attack) return t / attack;
        if (t > length - release) return std::max(0.0, (length - t) / release);
        return 1.0;
    };
}
Curve Glide(double from, double to, double length) {
    return [=](double t) { return from * std::pow(to / from, std::min(1.0, t / length)); };
}
Curve Steady(double f) {
    return [=](double) { return f; };
}
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// ------------------------------------------------------------------------------------------------
// Finishing: no DC, quiet ends, the peak at `peakDb` decibels below full scale.

void Finish(Clip& c, double peakDb, double fadeIn = 0.003, double fadeOut = 0.02) {
    double prevIn = 0, prevOut = 0;
    for (double& v : c.s) {  // one-pole high-pass at about 20 Hz
        const double out = 0.9943 * (prevOut + v - prevIn);
        prevIn = v;
        prevOut = out;
        v = out;
    }
    const size_t in = static_cast<size_t>(fadeIn * kRate), out = static_cast<size_t>(fadeOut * kRate);
    for (size_t i = 0; i < c.s.size(); ++i) {
        double g = 1;
        if (i < in) g = static_cast<double>(i) / in;
        if (i + out >= c.s.size()) g = std::min(g, static_cast<double>(c.s.size() - 1 - i) / out);
        c.s[i] *= g;
    }
    double peak = 0;
    for (double v : c.s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : c.s) v *= std::pow(10.0, peakDb / 20) / peak;
}

// ------------------------------------------------------------------------------------------------
// The effects. `variant` (0, 1, 2) makes the clips of a set differ from each other.

Clip ButtonTouch() {
    Clip c(0.09);
    Tone(c, 0, 0.09, Wave::Sine, Glide(1400, 700, 0.05), Decay(0.001, 0.018));
    Tone(c, 0, 0.03, Wave::Triangle, Steady(2800), Decay(0.0005, 0.006), 0.3);
    Finish(c, -6, 0.001, 0.01);
    return c;
}

Clip PanelWhoosh(bool in) {
    Clip c(0.32);
    Noise rnd(in ? "UIPanelInAnimation" : "UIPanelOutAnimation");
    const Curve sweep = in ? Glide(350, 2600, 0.3) : Glide(2600, 350, 0.3);
    const Curve env = [](double t) { return std::sin(kPi * std::min(1.0, t / 0.32)); };
    NoiseBand(c, rnd, 0, 0.32, sweep, 2.5, env);
    Tone(c, 0, 0.3, Wave::Sine, in ? Glide(300, 600, 0.3) : Glide(600, 300, 0.3), env, 0.15);
    Finish(c, -9);
    return c;
}

Clip NotificationChime() {
    Clip c(0.7);
    Bell(c, 0, Note(19), 0.18, 0.8);     // E6
    Bell(c, 0.11, Note(24), 0.25, 1.0);  // A6
    Finish(c, -6);
    return c;
}

Clip Research() {
    Clip c(0.8);
    const int steps[] = {3, 7, 10, 15, 19};  // C, E, G, C, E rising
    for (int i = 0; i < 5; ++i) {
        Bell(c, i * 0.07, Note(steps[i]), 0.16, 0.7);
        Tone(c, i * 0.07, 0.2, Wave::Triangle, Steady(Note(steps[i] + 12)), Decay(0.002, 0.05), 0.2);
    }
    Finish(c, -5);
    return c;
}

Clip ResearchUnable() {
    Clip c(0.36);
    Tone(c, 0, 0.15, Wave::Square, Steady(196), Decay(0.004, 0.09));
    Tone(c, 0.16, 0.2, Wave::Square, Steady(165), Decay(0.004, 0.1));
    Finish(c, -8);
    return c;
}

Clip Promote() {
    Clip c(0.32);
    const Curve rise = [](double t) { return 420 * std::pow(2.2, std::min(1.0, t / 0.16)) * (1 + 0.02 * std::sin(2 * kPi * 30 * t)); };
    Tone(c, 0, 0.32, Wave::Triangle, rise, Decay(0.003, 0.1));
    Tone(c, 0, 0.32, Wave::Sine, [&](double t) { return 2 * rise(t); }, Decay(0.003, 0.06), 0.3);
    Finish(c, -5);
    return c;
}

Clip PromoteDepleted() {
    Clip c(0.3);
    Tone(c, 0, 0.3, Wave::Triangle, Glide(320, 110, 0.22), Decay(0.003, 0.08));
    Noise rnd("UIPromoteDepleted");
    NoiseBand(c, rnd, 0, 0.06, Steady(400), 1.5, Decay(0.001, 0.015), 0.4);
    Finish(c, -7);
    return c;
}

Clip CashReward() {
    Clip c(0.9);
    Noise rnd("UICashReward");
    for (int i = 0; i < 6; ++i) Bell(c, 0.04 * i + rnd.Between(0, 0.02), rnd.Between(2400, 3400), 0.05, 0.35);
    Bell(c, 0.22, Note(26), 0.3, 1.0);  // B6: the register's ding
    Bell(c, 0.22, Note(14), 0.3, 0.5);
    Finish(c, -4);
    return c;
}

Clip GoldRewardOpen() {
    Clip c(1.1);
    const int chord[] = {3, 7, 10, 14};  // C major with D
    for (int i = 0; i < 4; ++i)
        Tone(c, 0.05 * i, 1.0, Wave::Saw, Steady(Note(chord[i])), Swell(1.0 - 0.05 * i, 0.35, 0.5), 0.25);
    Noise rnd("UIGoldRewardOpen");
    for (int i = 0; i < 10; ++i) Bell(c, 0.3 + 0.06 * i, rnd.Between(1800, 3200), 0.08, 0.25);
    Finish(c, -5, 0.005, 0.1);
    return c;
}

Clip GoldRewardCollect(int variant) {
    Clip c(0.3);
    const double base[] = {2100, 2500, 2800};
    Bell(c, 0, base[variant], 0.06, 1.0);
    Bell(c, 0.05, base[variant] * 1.26, 0.08, 0.7);
    Finish(c, -6);
    return c;
}

Clip TimeWarp() {
    Clip c(0.9);
    const Curve warble = [](double t) {
        return 300 * std::pow(4.0, t / 0.9) * (1 + 0.15 * std::sin(2 * kPi * (6 + 10 * t) * t));
    };
    Tone(c, 0, 0.9, Wave::Triangle, warble, Swell(0.9, 0.05, 0.3));
    Tone(c, 0, 0.9, Wave::Sine, [&](double t) { return 0.5 * warble(t); }, Swell(0.9, 0.05, 0.3), 0.5);
    Finish(c, -6, 0.005, 0.05);
    return c;
}

Clip PackageFall() {
    Clip c(0.7);
    Tone(c, 0, 0.55, Wave::Sine, Glide(1600, 380, 0.55), Swell(0.55, 0.02, 0.1), 0.7);
    Tone(c, 0.55, 0.15, Wave::Sine, Glide(120, 50, 0.1), Decay(0.002, 0.04));
    Noise rnd("UIPackageFall");
    NoiseBand(c, rnd, 0.55, 0.12, Steady(300), 1.2, Decay(0.001, 0.03), 0.6);
    Finish(c, -6);
    return c;
}

Clip CollectBlip(int which) {
    Clip c(0.2);
    const int notes[] = {15, 19, 22};  // C6, E6, G6
    Tone(c, 0, 0.2, Wave::Square, Glide(Note(notes[which]), Note(notes[which] + 5), 0.04), Decay(0.002, 0.05), 0.6);
    Tone(c, 0, 0.2, Wave::Sine, Steady(Note(notes[which] + 12)), Decay(0.002, 0.03), 0.3);
    Finish(c, -7);
    return c;
}

Clip WorldBuild() {
    Clip c(0.95);
    Noise rnd("WorldBuild");
    for (int i = 0; i < 3; ++i) {
        const double at = 0.16 * i;
        Tone(c, at, 0.12, Wave::Sine, Glide(180, 70, 0.06), Decay(0.001, 0.03));
        NoiseBand(c, rnd, at, 0.05, Steady(1800), 3, Decay(0.0005, 0.01), 0.5);
    }
    Bell(c, 0.5, Note(15), 0.22, 0.6);
    Bell(c, 0.5, Note(22), 0.22, 0.4);
    Finish(c, -4);
    return c;
}

Clip CarEngineStart(int variant) {
    Clip c(0.95);
    Noise rnd("WorldCarEngineStart" + std::to_string(variant));
    const double pitch = 1.0 + 0.12 * variant;
    // The starter: three cranks, then the engine catches and revs.
    for (int i = 0; i < 3; ++i)
        NoiseBand(c, rnd, 0.08 * i, 0.07, Steady(500 * pitch), 2, Decay(0.003, 0.02), 0.5);
    const Curve rev = [=](double t) { return pitch * (t < 0.2 ? 38 + 200 * t : 78 - 20 * std::min(1.0, (t - 0.2) / 0.4)); };
    const Curve throb = [=](double t) {
        const double run = Swell(0.7, 0.04, 0.25)(t);
        return run * (0.7 + 0.3 * std::sin(2 * kPi * rev(t) / 2 * t));
    };
    Tone(c, 0.24, 0.7, Wave::Saw, rev, throb);
    Tone(c, 0.24, 0.7, Wave::Square, [&](double t) { return 0.5 * rev(t); }, throb, 0.5);
    Finish(c, -6, 0.003, 0.08);
    return c;
}

Clip PackageFromPlane() {
    Clip c(0.45);
    Tone(c, 0, 0.2, Wave::Sine, Glide(500, 900, 0.08), Decay(0.002, 0.05));
    Noise rnd("WorldPackageFromPlane");
    NoiseBand(c, rnd, 0.05, 0.35, Glide(2500, 800, 0.3), 1.5, Decay(0.01, 0.09), 0.6);
    Finish(c, -8);
    return c;
}

Clip CarHorn(bool happy) {
    Clip c(happy ? 0.5 : 0.75);
    if (happy) {
        for (int i = 0; i < 2; ++i) {
            Tone(c, 0.2 * i, 0.15, Wave::Square, Steady(440), Swell(0.15, 0.01, 0.03), 0.5);
            Tone(c, 0.2 * i, 0.15, Wave::Square, Steady(554), Swell(0.15, 0.01, 0.03), 0.5);
        }
    } else {
        const Curve wobble = [](double t) { return 1 + 0.01 * std::sin(2 * kPi * 7 * t); };
        Tone(c, 0, 0.7, Wave::Saw, [&](double t) { return 415 * wobble(t); }, Swell(0.7, 0.02, 0.06), 0.5);
        Tone(c, 0, 0.7, Wave::Saw, [&](double t) { return 440 * wobble(t); }, Swell(0.7, 0.02, 0.06), 0.5);
    }
    Finish(c, -6);
    return c;
}

// A short exclamation of a poked person: a vowel with a rising or falling pitch.
Clip PokePerson(int variant, bool female) {
    Clip c(0.32);
    const double base = (female ? 230 : 125) * (1 + 0.06 * variant);
    const char vowels[] = {'o', 'e', 'a'};
    const Formants fm = Vowel(vowels[variant]);
    const Formants shifted = female ? Formants{fm.f1 * 1.15, fm.f2 * 1.15, fm.f3 * 1.1} : fm;
    const Curve pitch = variant == 1 ? Glide(base * 1.3, base, 0.25) : Glide(base, base * 1.35, 0.25);
    Voice(c, 0, 0.3, pitch, [=](double) { return shifted; }, Swell(0.3, 0.03, 0.1));
    Finish(c, -7);
    return c;
}

Clip Congrats() {
    Clip c(1.4);
    const int notes[] = {3, 7, 10, 15};  // C E G C'
    const double at[] = {0, 0.12, 0.24, 0.38};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 0.95 : 0.14;
        Tone(c, at[i], len, Wave::Saw, Steady(Note(notes[i])), Swell(len, 0.015, i == 3 ? 0.5 : 0.04), 0.5);
        Tone(c, at[i], len, Wave::Square, Steady(Note(notes[i] - 12)), Swell(len, 0.015, i == 3 ? 0.5 : 0.04), 0.3);
    }
    Bell(c, 0.38, Note(27), 0.4, 0.3);
    Finish(c, -4, 0.003, 0.1);
    return c;
}

Clip Wow() {
    Clip c(0.7);
    const Formants u = Vowel('u'), a = Vowel('a');
    Voice(c, 0, 0.68, [](double t) { return 180 + 90 * std::sin(kPi * std::min(1.0, t / 0.68)); },
          [=](double t) {
              const double x = t / 0.68;
              return x < 0.4 ? Blend(u, a, x / 0.4) : Blend(a, u, (x - 0.4) / 0.6);
          },
          Swell(0.68, 0.05, 0.2));
    Finish(c, -5, 0.005, 0.05);
    return c;
}

// Many people talking at once, far away: short murmured syllables over a soft bed of noise.
Clip Crowd(int variant) {
    Clip c(1.6);
    Noise rnd("WorldCrowdSimulation" + std::to_string(variant));
    NoiseBand(c, rnd, 0, 1.6, Steady(700), 0.8, Swell(1.6, 0.3, 0.5), 0.15);
    const char vowels[] = {'a', 'e', 'o', 'u', 'x'};
    for (int i = 0; i < 14; ++i) {
        const double at = rnd.Between(0.0, 1.3);
        const double len = rnd.Between(0.12, 0.28);
        const double f0 = rnd.Unit() < 0.5 ? rnd.Between(100, 150) : rnd.Between(190, 260);
        const Formants fm = Vowel(vowels[static_cast<int>(rnd.Unit() * 5)]);
        Voice(c, at, len, Glide(f0, f0 * rnd.Between(0.85, 1.15), len), [=](double) { return fm; },
              Swell(len, 0.04, 0.08), rnd.Between(0.2, 0.45));
    }
    Finish(c, -14, 0.2, 0.4);
    return c;
}

// ------------------------------------------------------------------------------------------------
// The theme: 8 bars at 112 beats a minute in C major (C, Am, F, G, twice, the second time with
// the melody an octave up), a plucked arpeggio, a soft bass, a pad and a light beat.

Clip MainTheme() {
    constexpr double kBeat = 60.0 / 112;
    constexpr int kBars = 8;
    Clip c(kBars * 4 * kBeat);
    std::vector<double>& out = c.s;
    Noise rnd("MainTheme");
    const auto sampleAt = [](double t) { return static_cast<size_t>(std::lround(t * kRate)); };
    // Adds an event that may run past the end: its tail wraps to the start.
    const auto addRing = [&](double start, double length, Wave wave, double freq, const Curve& env, double amp) {
        Clip note(length);
        Tone(note, 0, length, wave, Steady(freq), env, amp);
        const size_t at = sampleAt(start);
        for (size_t i = 0; i < note.s.size(); ++i) out[(at + i) % out.size()] += note.s[i];
    };
    const int roots[] = {-21, -24, -28, -26};  // C3 A2 F2 G2, in semitones from A4
    const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};  // C5 E5 G5, A4 C5 E5, F4 A4 C5, G4 B4 D5
    for (int bar = 0; bar < kBars; ++bar) {
        const int ch = bar % 4;
        const double barStart = bar * 4 * kBeat;
        // Bass: root on beats 1 and 3, fifth on the "and" of 4.
        addRing(barStart, 1.8 * kBeat, Wave::Triangle, Note(roots[ch]), Decay(0.005, 0.5), 0.5);
        addRing(barStart + 2 * kBeat, 1.8 * kBeat, Wave::Triangle, Note(roots[ch]), Decay(0.005, 0.5), 0.45);
        addRing(barStart + 3.5 * kBeat, 0.5 * kBeat, Wave::Triangle, Note(roots[ch] + 7), Decay(0.005, 0.2), 0.35);
        // Pad: the chord held over the bar.
        for (int k = 0; k < 3; ++k)
            addRing(barStart, 4 * kBeat + 0.3, Wave::Saw, Note(chords[ch][k] - 12), Swell(4 * kBeat + 0.3, 0.4, 0.6),
                    0.06);
        // Arpeggio: eighth notes up and down the chord, plucked.
        const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const int octave = bar >= 4 && e % 4 == 2 ? 12 : 0;
            Pluck(out, sampleAt(barStart + e * kBeat / 2), Note(chords[ch][order[e]] + octave), 0.9, 0.35, rnd, true);
        }
        // Beat: kick on 1 and 3, a soft hat on every off-beat.
        for (int b = 0; b < 4; ++b) {
            Clip kick(0.25);
            if (b % 2 == 0) Tone(kick, 0, 0.25, Wave::Sine, Glide(110, 45, 0.08), Decay(0.002, 0.07), 0.6);
            Clip hat(0.06);
            NoiseBand(hat, rnd, 0, 0.06, Steady(3400), 3, Decay(0.001, 0.012), 0.25);
            const size_t k0 = sampleAt(barStart + b * kBeat), h0 = sampleAt(barStart + (b + 0.5) * kBeat);
            for (size_t i = 0; i < kick.s.size(); ++i) out[(k0 + i) % out.size()] += kick.s[i];
            for (size_t i = 0; i < hat.s.size(); ++i) out[(h0 + i) % out.size()] += hat.s[i];
        }
    }
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::abs(v));
    for (double& v : out) v *= std::pow(10.0, -8.0 / 20) / peak;
    return c;
}

// ------------------------------------------------------------------------------------------------
// Checks and the WAV file.

struct Limits {
    double minSeconds, maxSeconds;
    bool loop;
};

// Empty when the clip is fit to ship; else why not.
std::string Check(const Clip& c, Limits limits) {
    const double seconds = c.Seconds();
    if (seconds < limits.minSeconds || seconds > limits.maxSeconds) return "length " + std::to_string(seconds) + " s";
    double peak = 0, energy = 0;
    for (double v : c.s) {
        peak = std::max(peak, std::abs(v));
        energy += v * v;
    }
    const double peakDb = 20 * std::log10(peak), rmsDb = 10 * std::log10(energy / c.s.size());
    if (peak >= 0.97) return "peak " + std::to_string(peakDb) + " dBFS: too close to clipping";
    if (peakDb < -20) return "peak " + std::to_string(peakDb) + " dBFS: too quiet";
    if (rmsDb < -45) return "level " + std::to_string(rmsDb) + " dBFS: nearly silent";
    if (!limits.loop && (std::abs(c.s.front()) > 0.01 || std::abs(c.s.back()) > 0.01)) return "ends with a click";
    if (limits.loop) {  // the step from the last sample to the first is no larger than any step inside
        double largest = 0;
        for (size_t i = 1; i < c.s.size(); ++i) largest = std::max(largest, std::abs(c.s[i] - c.s[i - 1]));
        if (std::abs(c.s.front() - c.s.back()) > largest) return "the loop has a seam";
    }
    return {};
}

void Put16(std::ofstream& f, uint16_t v) { f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& f, uint32_t v) { Put16(f, v & 0xffff), Put16(f, v >> 16); }

bool WriteWav(const std::filesystem::path& path, const Clip& c) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const uint32_t bytes = static_cast<uint32_t>(c.s.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, kRate);
    Put32(f, kRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (double v : c.s) Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return static_cast<bool>(f);
}

struct Output {
    std::string file;  // relative to the output folder
    Clip clip;
    Limits limits;
};

// The clips of one named sound: one, or three for a set.
std::vector<Clip> ClipsOf(std::string_view name) {
    const auto three = [](auto make) { return std::vector<Clip>{make(0), make(1), make(2)}; };
    if (name == "UIButtonTouch") return {ButtonTouch()};
    if (name == "UIPanelInAnimation") return {PanelWhoosh(true)};
    if (name == "UIPanelOutAnimation") return {PanelWhoosh(false)};
    if (name == "UINotificationPanelInAnimation") return {NotificationChime()};
    if (name == "UIResearch") return {Research()};
    if (name == "UIResearchUnable") return {ResearchUnable()};
    if (name == "UIPromote") return {Promote()};
    if (name == "UIPromoteDepleted") return {PromoteDepleted()};
    if (name == "UICashReward") return {CashReward()};
    if (name == "UIGoldRewardOpen") return {GoldRewardOpen()};
    if (name == "UIGoldRewardCollect") return three(GoldRewardCollect);
    if (name == "UITimeWarp") return {TimeWarp()};
    if (name == "UIPackageFall") return {PackageFall()};
    if (name == "Collect1") return {CollectBlip(0)};
    if (name == "Collect2") return {CollectBlip(1)};
    if (name == "Collect3") return {CollectBlip(2)};
    if (name == "WorldBuild") return {WorldBuild()};
    if (name == "WorldCarEngineStart") return three(CarEngineStart);
    if (name == "WorldPackageFromPlane") return {PackageFromPlane()};
    if (name == "WorldCarHornHappy") return {CarHorn(true)};
    if (name == "WorldCarHornAngry") return {CarHorn(false)};
    if (name == "WorldPokePerson") return three([](int v) { return PokePerson(v, false); });
    if (name == "WorldPokePersonFemale") return three([](int v) { return PokePerson(v, true); });
    if (name == "Congrats") return {Congrats()};
    if (name == "Wow") return {Wow()};
    if (name == "WorldCrowdSimulation") return three(Crowd);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path outDir = argc > 1 ? argv[1] : "assets/sounds";
    std::vector<Output> outputs;
    for (const game::NamedSound& sound : game::kNamedSounds) {
        std::vector<Clip> clips = ClipsOf(sound.Name);
        if (clips.empty()) {
            std::fprintf(stderr, "sounds: no recipe for %.*s\n", static_cast<int>(sound.Name.size()), sound.Name.data());
            return 1;
        }
        for (size_t i = 0; i < clips.size(); ++i) {
            std::string file(sound.Name);
            if (sound.Random) file.append(1, '_').append(std::to_string(i + 1));
            outputs.push_back({file.append(".wav"), std::move(clips[i]), {0.05, 2.0, false}});
        }
    }
    outputs.push_back({"music/" + std::string(game::kMainThemeMusic) + ".wav", MainTheme(), {10, 40, true}});

    bool fit = true;
    for (const Output& o : outputs) {
        const std::string why = Check(o.clip, o.limits);
        if (!why.empty()) {
            std::fprintf(stderr, "sounds: %s: %s\n", o.file.c_str(), why.c_str());
            fit = false;
        }
    }
    if (!fit) return 1;

    std::filesystem::create_directories(outDir / "music");
    double total = 0;
    for (const Output& o : outputs) {
        if (!WriteWav(outDir / o.file, o.clip)) {
            std::fprintf(stderr, "sounds: cannot write %s\n", (outDir / o.file).string().c_str());
            return 1;
        }
        total += o.clip.Seconds();
    }
    std::printf("wrote %zu clips (%.1f s) to %s\n", outputs.size(), total, outDir.string().c_str());
    return 0;
}
