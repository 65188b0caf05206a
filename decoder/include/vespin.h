/*
 * Vespin: infrared protocol decoder.
 *
 * C call interface. All entry points have unmangled names.
 *
 * Threads: a few protocol tests keep state from one call to the next
 * (held frames, a parameter remembered from the first frame), and a call
 * after a decoding, given the same signal and the context that call
 * returned, may be answered from the look-ahead the decoding call already
 * made (its outputs are those a new scan gives). All of that state is held
 * per thread: threads may call Vespin at the same time, and each thread's
 * calls give exactly what the same sequence of calls gives in a
 * single-threaded process. Within one thread, finish the calls for one
 * signal before the first call for the next.
 */
#ifndef VESPIN_H
#define VESPIN_H

/*
 * VESPIN_API marks the entry points. The shared library is built with
 * hidden visibility and exports these four functions only.
 */
#ifndef VESPIN_API
#if defined(__GNUC__) && __GNUC__ >= 4
#define VESPIN_API __attribute__((visibility("default")))
#else
#define VESPIN_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Decode one signal and report one decoding per call.
 *
 * context   caller-owned words, all zero before the first call for a signal;
 *           words 0 and 1 hold the resume position and preemption state
 * bursts    2 * (singleBurstCount + repeatBurstCount) durations in
 *           microseconds (on, off, on, off, ...), plus an extra part when
 *           *device < -1 on entry and repeatBurstCount > 0
 * freq      carrier frequency in Hz, 0 when unknown
 * protocol, misc, error  out: texts, room for 255 characters each
 * device, subDevice      in: a value below -1 is an option; out: value or -1
 * obc       out: function number or -1
 * hex       out: four values, each -1 when absent
 *
 * Call again with the same context to get the next decoding; an empty
 * protocol name means there is none.
 */
VESPIN_API void Vespin(unsigned int* context, int* bursts, int freq,
                       int singleBurstCount, int repeatBurstCount,
                       char* protocol, int* device, int* subDevice, int* obc,
                       int* hex, char* misc, char* error);

/*
 * Copies the decoder version text, the library's major.minor version (four
 * characters), and its terminator into out.
 */
VESPIN_API void Version(char* out);

/* Copies protocol family name number index (0..50) into out, else "". */
VESPIN_API void EnumerateProtocols(int index, char* out);

/* 1 when name begins with a known protocol family name (any case), else 0. */
VESPIN_API int ProtocolSupportLevel(const char* name);

#ifdef __cplusplus
}
#endif

#endif /* VESPIN_H */
