/* The peer side of bench/peers: the same crops, colour matrix, gamma and resizes through libvips.
 *
 *   vips_peer time PHOTO RECOLOUR_INPUT OUT_PNG THREADS M00 M01 M02 M10 ... M22 OFF0 OFF1 OFF2 GAMMA
 *   vips_peer file PHOTO OUT_JPEG THREADS (the same colour numbers)
 *
 * "time" prints one line per work, "name milliseconds", after one untimed round; the last line,
 * render1920again, is the median of five more 1920x1080 renders in the same process. Matrix rows are
 * output channels (red, green, blue); offsets are in levels (0..255). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vips/vips.h>

typedef struct {
    double m[9];
    double offset[3];
    double gamma;
} Colour;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void fail(const char* what)
{
    fprintf(stderr, "vips_peer: %s: %s\n", what, vips_error_buffer());
    exit(1);
}

/* matrix, offsets, clamp to 8 bits, gamma by table: the same steps the other peers take */
static VipsImage* colour(VipsImage* in, const Colour* c, VipsObject* scope)
{
    VipsImage** t = (VipsImage**)vips_object_local_array(scope, 4);
    VipsImage* matrix = vips_image_new_matrix_from_array(3, 3, c->m, 9);
    vips_object_local(scope, matrix);
    double ones[3] = { 1, 1, 1 };
    unsigned char lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = (unsigned char)lround(255.0 * pow(i / 255.0, c->gamma));
    VipsImage* table = vips_image_new_from_memory_copy(lut, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
    vips_object_local(scope, table);
    if (vips_recomb(in, &t[0], matrix, NULL) || vips_linear(t[0], &t[1], ones, (double*)c->offset, 3, NULL)
        || vips_cast_uchar(t[1], &t[2], NULL) || vips_maplut(t[2], &t[3], table, NULL))
        fail("colour");
    return t[3];
}

static VipsImage* render(VipsImage* photo, int left, int top, int width, int height, int outWidth, int outHeight,
    const Colour* c, VipsObject* scope)
{
    VipsImage** t = (VipsImage**)vips_object_local_array(scope, 2);
    if (vips_crop(photo, &t[0], left, top, width, height, NULL)
        || vips_resize(t[0], &t[1], (double)outWidth / width, "vscale", (double)outHeight / height, "kernel",
            VIPS_KERNEL_CUBIC, NULL))
        fail("resize");
    return colour(t[1], c, scope);
}

/* Runs the pipeline into memory, so that every pixel is computed. */
static VipsImage* finish(VipsImage* pipeline)
{
    VipsImage* memory = vips_image_new_memory();
    if (vips_image_write(pipeline, memory))
        fail("write");
    return memory;
}

static double timed(VipsImage* (*work)(VipsImage*, const Colour*, VipsObject*), VipsImage* in, const Colour* c)
{
    VipsObject* scope = (VipsObject*)vips_image_new();
    const double start = now_ms();
    VipsImage* out = finish(work(in, c, scope));
    const double ms = now_ms() - start;
    g_object_unref(out);
    g_object_unref(scope);
    return ms;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static VipsImage* render1920(VipsImage* in, const Colour* c, VipsObject* scope)
{
    return render(in, 600, 650, 4800, 2700, 1920, 1080, c, scope);
}

static VipsImage* render800(VipsImage* in, const Colour* c, VipsObject* scope)
{
    return render(in, 600, 200, 4800, 3600, 800, 600, c, scope);
}

static VipsImage* recolour(VipsImage* in, const Colour* c, VipsObject* scope)
{
    return colour(in, c, scope);
}

static VipsImage* loaded(const char* path)
{
    VipsImage* file = vips_image_new_from_file(path, NULL);
    if (!file)
        fail(path);
    VipsImage* memory = finish(file);
    g_object_unref(file);
    return memory;
}

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]))
        fail("init");
    vips_cache_set_max(0); /* every round computes afresh */
    const int timing = argc == 19 && strcmp(argv[1], "time") == 0;
    if (!timing && !(argc == 18 && strcmp(argv[1], "file") == 0)) {
        fprintf(stderr, "usage: see the top of vips_peer.c\n");
        return 2;
    }
    const int first = timing ? 6 : 5;
    vips_concurrency_set(atoi(argv[first - 1]));
    Colour c;
    for (int i = 0; i < 9; ++i)
        c.m[i] = atof(argv[first + i]);
    for (int i = 0; i < 3; ++i)
        c.offset[i] = atof(argv[first + 9 + i]);
    c.gamma = atof(argv[first + 12]);

    if (!timing) {
        VipsObject* scope = (VipsObject*)vips_image_new();
        VipsImage* photo = vips_image_new_from_file(argv[2], NULL);
        if (!photo || vips_image_write_to_file(render1920(photo, &c, scope), argv[3], NULL))
            fail("file to file");
        return 0;
    }
    VipsImage* photo = loaded(argv[2]);
    VipsImage* small = loaded(argv[3]);
    timed(render1920, photo, &c); /* warms caches and thread pools */
    printf("render1920 %.3f\n", timed(render1920, photo, &c));
    printf("render800 %.3f\n", timed(render800, photo, &c));
    printf("recolour %.3f\n", timed(recolour, small, &c));
    /* Further renders in the same process, as a program that renders again and again sees them. */
    double again[5];
    for (int i = 0; i < 5; ++i)
        again[i] = timed(render1920, photo, &c);
    qsort(again, 5, sizeof again[0], by_value);
    printf("render1920again %.3f\n", again[2]);
    VipsObject* scope = (VipsObject*)vips_image_new();
    if (vips_image_write_to_file(render1920(photo, &c, scope), argv[4], NULL))
        fail(argv[4]);
    return 0;
}
