#pragma once
// The entry interface of a driver image: a shared object that the platform loads when a
// kernel-driver service starts. Plain C so that an image depends on nothing but this
// header. An image exports one symbol, TARNWICK_DRIVER_ENTRY_SYMBOL, a function returning
// a pointer to its (static, constant) TarnwickDriverImage.
//
// Lifecycle: load once when the service starts -> devices opened, controlled and closed
// any number of times -> unload once when the service stops (never while a device is
// open). Every call comes from the thread that owns the platform object.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TARNWICK_DRIVER_ENTRY_SYMBOL "tarnwick_driver_entry"
#define TARNWICK_DRIVER_MAGIC 0x52445754u /* "TWDR" little-endian */
#define TARNWICK_DRIVER_ABI_VERSION 1u

/* One named device the driver provides while it is loaded ("msr" opens as \\.\msr). */
typedef struct TarnwickDevice {
    const char* name;
    /* Returns nonzero when the device may be opened now. */
    int (*open)(void* driver);
    void (*close)(void* driver);
    /* One device-control request; returns nonzero on success. inBuffer and outBuffer may
       be the same memory. *bytesReturned is set to the bytes written to outBuffer. */
    int (*control)(void* driver, uint32_t controlCode, const void* inBuffer,
                   uint32_t inBufferSize, void* outBuffer, uint32_t outBufferSize,
                   uint32_t* bytesReturned);
} TarnwickDevice;

typedef struct TarnwickDriverImage {
    uint32_t magic;       /* TARNWICK_DRIVER_MAGIC */
    uint32_t abiVersion;  /* TARNWICK_DRIVER_ABI_VERSION */
    const char* description;

    /* Returns the driver's state, or null when the driver refuses to load on this machine.
       On refusal it may leave a reason in reason[0..reasonSize) (NUL-terminated). */
    void* (*load)(char* reason, uint32_t reasonSize);
    void (*unload)(void* driver);

    const TarnwickDevice* devices;
    uint32_t deviceCount;

    /* Optional processor hooks of a driver that is itself the processor (null: none).
       rdpmc serves the RDPMC instruction while one of the driver's devices is open and
       returns EDX:EAX as one 64-bit value; it must make no system call, take no lock and
       allocate nothing. cpuid answers CPUID while the driver is loaded: it fills
       regs = {eax, ebx, ecx, edx} and returns nonzero, or returns 0 to let the real
       instruction answer that leaf. */
    uint64_t (*rdpmc)(void* driver, uint32_t counter);
    int (*cpuid)(void* driver, uint32_t leaf, uint32_t regs[4]);
} TarnwickDriverImage;

typedef const TarnwickDriverImage* (*TarnwickDriverEntry)(void);

#ifdef __cplusplus
}
#endif
