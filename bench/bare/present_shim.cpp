// Loaded with LD_PRELOAD into a window program by the window benchmarks: it times every
// SDL_RenderPresent and adds up the pixels each frame draws (textured triangles, copies and filled
// rectangles, clipped to the clip rectangle or the output), then writes its figures to the file
// named by FRAME_SHIM_OUT when the program ends:
//   first_present_s  seconds from FRAME_SHIM_T0_NS (CLOCK_MONOTONIC, set by the parent at fork) to
//                    the first present;
//   frames, over_16_7 (intervals longer than 16.7 ms), pixels (summed), screen (output w*h),
//   span_s (first to last counted present), cpu_s (CPU time of every thread over that span)
// counted only for presents later than FRAME_SHIM_SKIP_S seconds after the first one.
// FRAME_SHIM_TIMES names a file that gets a line for every present as it happens: its time
// (CLOCK_MONOTONIC seconds), the CPU time of every thread so far and that of the presenting thread,
// for benchmarks that look at single frames or at a stretch of the run.
#include <SDL.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double g_first = -1, g_start = -1, g_last = -1, g_skip = 0, g_frame_pixels = 0, g_pixels = 0, g_t0 = -1;
static long g_frames = 0, g_over = 0;
static double g_screen = 0;
static int g_counting = 0;
static double g_cpu_start = 0, g_cpu_last = 0;
static FILE* g_times = NULL;

static double cpu_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

// Area of a polygon (shoelace).
static double area(const double* x, const double* y, int n) {
    double a = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        a += x[i] * y[j] - x[j] * y[i];
    }
    return a < 0 ? -a / 2 : a / 2;
}

// Clips a polygon against one edge (axis 0: x, 1: y; keep >= v when lo, <= v otherwise).
static int clip_edge(const double* ix, const double* iy, int n, double* ox, double* oy, int axis, double v, int lo) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        double ai = axis ? iy[i] : ix[i], aj = axis ? iy[j] : ix[j];
        int in_i = lo ? ai >= v : ai <= v, in_j = lo ? aj >= v : aj <= v;
        if (in_i) {
            ox[m] = ix[i];
            oy[m++] = iy[i];
        }
        if (in_i != in_j) {
            double t = (v - ai) / (aj - ai);
            ox[m] = ix[i] + (ix[j] - ix[i]) * t;
            oy[m++] = iy[i] + (iy[j] - iy[i]) * t;
        }
    }
    return m;
}

static double clipped_triangle(const float* p0, const float* p1, const float* p2, const SDL_Rect* r) {
    double ax[12] = {p0[0], p1[0], p2[0]}, ay[12] = {p0[1], p1[1], p2[1]}, bx[12], by[12];
    int n = 3;
    n = clip_edge(ax, ay, n, bx, by, 0, r->x, 1);
    n = clip_edge(bx, by, n, ax, ay, 0, r->x + r->w, 0);
    n = clip_edge(ax, ay, n, bx, by, 1, r->y, 1);
    n = clip_edge(bx, by, n, ax, ay, 1, r->y + r->h, 0);
    return n >= 3 ? area(ax, ay, n) : 0;
}

static void clip_of(SDL_Renderer* ren, SDL_Rect* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren, &w, &h);
    g_screen = (double)w * h;
    SDL_Rect c;
    SDL_RenderGetClipRect(ren, &c);
    if (SDL_RenderIsClipEnabled(ren) && c.w > 0 && c.h > 0) *r = c;
    else {
        r->x = r->y = 0;
        r->w = w;
        r->h = h;
    }
}

static double rect_area(const SDL_Rect* a, const SDL_Rect* clip) {
    int x0 = a->x > clip->x ? a->x : clip->x, y0 = a->y > clip->y ? a->y : clip->y;
    int x1 = a->x + a->w < clip->x + clip->w ? a->x + a->w : clip->x + clip->w;
    int y1 = a->y + a->h < clip->y + clip->h ? a->y + a->h : clip->y + clip->h;
    return x1 > x0 && y1 > y0 ? (double)(x1 - x0) * (y1 - y0) : 0;
}

extern "C" {

int SDL_RenderGeometryRaw(SDL_Renderer* ren, SDL_Texture* tex, const float* xy, int xy_stride, const SDL_Color* color,
                          int color_stride, const float* uv, int uv_stride, int num_vertices, const void* indices,
                          int num_indices, int size_indices) {
    static int (*real)(SDL_Renderer*, SDL_Texture*, const float*, int, const SDL_Color*, int, const float*, int, int,
                       const void*, int, int);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderGeometryRaw");
    SDL_Rect clip;
    clip_of(ren, &clip);
    const int count = indices ? num_indices : num_vertices;
    for (int i = 0; i + 2 < count; i += 3) {
        int k[3];
        for (int j = 0; j < 3; ++j) {
            if (!indices) k[j] = i + j;
            else if (size_indices == 4) k[j] = (int)((const Uint32*)indices)[i + j];
            else if (size_indices == 2) k[j] = ((const Uint16*)indices)[i + j];
            else k[j] = ((const Uint8*)indices)[i + j];
        }
        g_frame_pixels += clipped_triangle((const float*)((const char*)xy + k[0] * xy_stride),
                                           (const float*)((const char*)xy + k[1] * xy_stride),
                                           (const float*)((const char*)xy + k[2] * xy_stride), &clip);
    }
    return real(ren, tex, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices, indices, num_indices,
                size_indices);
}

int SDL_RenderCopy(SDL_Renderer* ren, SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst) {
    static int (*real)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderCopy");
    SDL_Rect clip;
    clip_of(ren, &clip);
    g_frame_pixels += dst ? rect_area(dst, &clip) : (double)clip.w * clip.h;
    return real(ren, tex, src, dst);
}

int SDL_RenderFillRect(SDL_Renderer* ren, const SDL_Rect* rect) {
    static int (*real)(SDL_Renderer*, const SDL_Rect*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderFillRect");
    SDL_Rect clip;
    clip_of(ren, &clip);
    g_frame_pixels += rect ? rect_area(rect, &clip) : (double)clip.w * clip.h;
    return real(ren, rect);
}

void SDL_RenderPresent(SDL_Renderer* ren) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(ren);
    const double t = now_s();
    if (g_first < 0) {
        g_first = t;
        const char* skip = getenv("FRAME_SHIM_SKIP_S");
        g_skip = skip ? atof(skip) : 0;
        const char* t0 = getenv("FRAME_SHIM_T0_NS");
        if (t0) g_t0 = atof(t0) / 1e9;
        const char* times = getenv("FRAME_SHIM_TIMES");
        if (times) g_times = fopen(times, "w");
    }
    if (g_times) {
        struct timespec th;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &th);
        fprintf(g_times, "%.6f %.6f %.6f\n", t, cpu_s(), (double)th.tv_sec + (double)th.tv_nsec / 1e9);
    }
    if (t - g_first >= g_skip) {
        if (g_counting) {
            ++g_frames;
            if (t - g_last > 1.0 / 60.0 + 1e-9) ++g_over;
            g_pixels += g_frame_pixels;
        } else {
            g_counting = 1;  // the first counted present starts the span
            g_start = t;
        }
        g_last = t;
        g_cpu_last = cpu_s();
        if (g_frames == 0) g_cpu_start = g_cpu_last;
    }
    g_frame_pixels = 0;
}

}  // extern "C"

__attribute__((destructor)) static void report(void) {
    if (g_times) fclose(g_times);
    const char* out = getenv("FRAME_SHIM_OUT");
    if (!out) return;
    FILE* f = fopen(out, "w");
    if (!f) return;
    fprintf(f, "first_present_s %.6f\nframes %ld\nover_16_7 %ld\npixels %.0f\nscreen %.0f\nspan_s %.6f\ncpu_s %.6f\n",
            g_t0 >= 0 && g_first >= 0 ? (g_first - g_t0) : -1.0, g_frames, g_over, g_pixels, g_screen,
            g_counting ? g_last - g_start : 0.0, g_cpu_last - g_cpu_start);
    fclose(f);
}
