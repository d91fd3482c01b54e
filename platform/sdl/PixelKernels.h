#pragma once
// The software painter's innermost loops (SurfaceOps: CopyOnto, FillOnto, TurnOnto), each in as
// many widths as the processor offers. The contract:
// - Kernels: plain C everywhere; SSE2 on x86-64 and in the browser (WebAssembly SIMD, through
//   emscripten's SSE2 headers); AVX2 on x86-64 processors that have it, found at run time.
// - Every kernel writes exactly the bytes the plain one writes (the suite runs them side by side),
//   so the choice changes the speed, never the picture.
// - The widest available is used, unless TANKFUL_PIXEL_KERNEL (plain, sse2 or avx2) names another
//   (read once, at the first draw; a name not available here is said in the log and ignored), or
//   UsePixelKernel picks one (tests and benchmarks, before anything draws).
// - Pixels are 32-bit ARGB (or RGB with its top byte ignored), premultiplied by their alpha.
#include <cstddef>
#include <cstdint>
#include <vector>

#if (defined(__SSE2__) && defined(__x86_64__)) || (defined(__EMSCRIPTEN__) && defined(__wasm_simd128__) && defined(__SSE2__))
#define TANKFUL_SSE2 1  // the SSE2 intrinsics are there (natively or as WebAssembly SIMD)
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TANKFUL_AVX2 1  // AVX2 can be compiled here, for the processors that turn out to have it
#endif

namespace platform {

enum class PixelKernel { Plain, Sse2, Avx2 };

// "plain", "sse2" or "avx2".
const char* PixelKernelName(PixelKernel k);
// The kernels this build and this processor can run, plain first, the widest last.
std::vector<PixelKernel> AvailablePixelKernels();
// The kernel the loops below run now.
PixelKernel CurrentPixelKernel();
// Runs the loops with `k` from now on; false (and nothing changed) when it is not available.
// Not to be called while another thread draws.
bool UsePixelKernel(PixelKernel k);

// One row of bilinear samples of a premultiplied picture, blended over the target: sample i lies
// at (fx + i * stepX, fy + i * stepY) in 16.16 fixed point, its top-left neighbour at
// pixels[(fy >> 16) * pitch + (fx >> 16)] and its other three right of and below that one, all
// inside the picture; weighed by `am` (255: as it is).
struct TurnRun {
    const uint32_t* pixels = nullptr;
    ptrdiff_t pitch = 0;  // in pixels
    int64_t fx = 0, fy = 0, stepX = 0, stepY = 0;
    int n = 0;
    uint32_t am = 255;
};

struct PixelLoops {
    // `n` premultiplied pixels `s` over as many `d`, each weighed by `am` (1-255).
    void (*overRun)(const uint32_t* s, uint32_t* d, int n, uint32_t am);
    // The premultiplied colour `p` (its alpha under 255) over `n` pixels.
    void (*fillRun)(uint32_t* d, int n, uint32_t p);
    // The samples of `run` over d[0 .. run.n).
    void (*turnRun)(const TurnRun& run, uint32_t* d);
};
// The loops of the current kernel.
const PixelLoops& Loops();

}  // namespace platform
