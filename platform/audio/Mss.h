// The AIL_ audio calls the engine's sound layer makes: start-up, 3D providers
// and listener, 2D and 3D samples, streams, sound files and their memory.
// Conventions callers rely on: AIL_quick_startup answers 0 on failure,
// AIL_open_3D_provider 0 on success, AIL_set_3D_sample_file 0 on failure.
#pragma once

#include <cstdint>

using S32 = int32_t;
using U32 = uint32_t;
using F32 = float;

struct AilDriver;
struct AilSample;
struct AilObject3D;
struct AilStream;
using HDIGDRIVER = AilDriver*;
using HMDIDRIVER = void*;
using HDLSDEVICE = void*;
using HSAMPLE = AilSample*;
using H3DPOBJECT = AilObject3D*;
using H3DSAMPLE = H3DPOBJECT;
using HSTREAM = AilStream*;
using HPROVIDER = U32;
using HPROENUM = U32;
using M3DRESULT = S32;

constexpr HPROENUM HPROENUM_FIRST = 0;
constexpr M3DRESULT M3D_NOERR = 0;
constexpr M3DRESULT M3D_NOTFOUND = 1;
constexpr M3DRESULT M3D_INTERNAL_ERR = 3;

// Sample and stream statuses.
constexpr U32 SMP_FREE = 1;
constexpr U32 SMP_DONE = 2;
constexpr U32 SMP_PLAYING = 4;
constexpr U32 SMP_STOPPED = 8;
constexpr U32 SMP_PLAYINGBUTRELEASED = 16;

// AIL_file_type answers.
constexpr S32 AILFILETYPE_UNKNOWN = 0;
constexpr S32 AILFILETYPE_PCM_WAV = 1;
constexpr S32 AILFILETYPE_ADPCM_WAV = 2;
constexpr S32 AILFILETYPE_MPEG_L3_AUDIO = 13;

// Room type answered when a provider has no room effects.
constexpr S32 AIL_NO_ROOM_TYPE = -1;

// WAV format tags in AILSOUNDINFO::format.
constexpr S32 WAVE_FORMAT_PCM = 1;
constexpr S32 WAVE_FORMAT_IMA_ADPCM = 0x11;

// What AIL_WAV_info finds in a WAV image; data_ptr and initial_ptr point into it.
struct AILSOUNDINFO {
    S32 format;
    const void* data_ptr;
    U32 data_len;
    U32 rate;
    S32 bits;
    S32 channels;
    U32 samples;  // sample frames
    U32 block_size;
    const void* initial_ptr;  // the start of the image
};

// --- Start-up and shutdown
char* AIL_set_redist_directory(const char* dir);
S32 AIL_startup();
// May run more than once (the exit list and an explicit shutdown).
void AIL_shutdown();
S32 AIL_quick_startup(S32 use_digital, S32 use_MIDI, U32 output_rate, S32 output_bits, S32 output_channels);
void AIL_quick_handles(HDIGDRIVER* pdig, HMDIDRIVER* pmdi, HDLSDEVICE* pdls);
void AIL_quick_shutdown();
void AIL_waveOutClose(HDIGDRIVER dig);
char* AIL_last_error();

// --- 3D providers
// Walks the providers: *next starts at HPROENUM_FIRST; answers 0 past the last.
S32 AIL_enumerate_3D_providers(HPROENUM* next, HPROVIDER* dest, char** name);
M3DRESULT AIL_open_3D_provider(HPROVIDER lib);
void AIL_close_3D_provider(HPROVIDER lib);
void AIL_set_3D_speaker_type(HPROVIDER lib, S32 speaker_type);
S32 AIL_3D_speaker_type(HPROVIDER lib);
void AIL_set_3D_room_type(HPROVIDER lib, S32 room_type);
S32 AIL_3D_room_type(HPROVIDER lib);
void AIL_set_3D_distance_factor(HPROVIDER lib, F32 factor);
F32 AIL_3D_distance_factor(HPROVIDER lib);

// --- Listener and 3D objects (listeners and 3D samples)
H3DPOBJECT AIL_open_3D_listener(HPROVIDER lib);
void AIL_close_3D_listener(H3DPOBJECT listener);
void AIL_set_3D_position(H3DPOBJECT obj, F32 x, F32 y, F32 z);
void AIL_set_3D_velocity_vector(H3DPOBJECT obj, F32 dx, F32 dy, F32 dz);
void AIL_set_3D_orientation(H3DPOBJECT obj, F32 fx, F32 fy, F32 fz, F32 ux, F32 uy, F32 uz);
void AIL_3D_position(H3DPOBJECT obj, F32* x, F32* y, F32* z);
void AIL_3D_velocity(H3DPOBJECT obj, F32* dx, F32* dy, F32* dz);
void AIL_3D_orientation(H3DPOBJECT obj, F32* fx, F32* fy, F32* fz, F32* ux, F32* uy, F32* uz);

// --- 3D samples
H3DSAMPLE AIL_allocate_3D_sample_handle(HPROVIDER lib);
void AIL_release_3D_sample_handle(H3DSAMPLE s);
// Answers 0 when the image is not PCM WAV data this layer can play.
S32 AIL_set_3D_sample_file(H3DSAMPLE s, const void* file_image);
void AIL_start_3D_sample(H3DSAMPLE s);
void AIL_stop_3D_sample(H3DSAMPLE s);
U32 AIL_3D_sample_status(H3DSAMPLE s);
void AIL_set_3D_sample_loop_count(H3DSAMPLE s, U32 loops);
void AIL_set_3D_sample_volume(H3DSAMPLE s, F32 volume);
F32 AIL_3D_sample_volume(H3DSAMPLE s);
void AIL_set_3D_sample_playback_rate(H3DSAMPLE s, S32 rate);
S32 AIL_3D_sample_playback_rate(H3DSAMPLE s);
void AIL_set_3D_sample_offset(H3DSAMPLE s, U32 offset);
U32 AIL_3D_sample_offset(H3DSAMPLE s);
void AIL_set_3D_sample_distances(H3DSAMPLE s, F32 max_dist, F32 min_dist);
void AIL_3D_sample_distances(H3DSAMPLE s, F32* max_dist, F32* min_dist);
void AIL_set_3D_sample_cone(H3DSAMPLE s, F32 inner_angle, F32 outer_angle, F32 outer_volume);
void AIL_3D_sample_cone(H3DSAMPLE s, F32* inner_angle, F32* outer_angle, F32* outer_volume);
void AIL_set_3D_sample_effects_level(H3DSAMPLE s, F32 level);
F32 AIL_3D_sample_effects_level(H3DSAMPLE s);
void AIL_set_3D_sample_occlusion(H3DSAMPLE s, F32 occlusion);
F32 AIL_3D_sample_occlusion(H3DSAMPLE s);
void AIL_set_3D_sample_obstruction(H3DSAMPLE s, F32 obstruction);
F32 AIL_3D_sample_obstruction(H3DSAMPLE s);
// Named provider preferences and attributes; this layer knows none (0).
S32 AIL_set_3D_sample_preference(H3DSAMPLE s, const char* name, const void* value);
S32 AIL_3D_sample_attribute(H3DSAMPLE s, const char* name, void* value);

// --- 2D samples
HSAMPLE AIL_allocate_file_sample(HDIGDRIVER dig, const void* file_image, S32 block);
void AIL_release_sample_handle(HSAMPLE s);
void AIL_start_sample(HSAMPLE s);
void AIL_stop_sample(HSAMPLE s);
U32 AIL_sample_status(HSAMPLE s);
void AIL_set_sample_loop_count(HSAMPLE s, S32 loops);
void AIL_set_sample_volume_levels(HSAMPLE s, F32 left, F32 right);
void AIL_sample_volume_levels(HSAMPLE s, F32* left, F32* right);
void AIL_set_sample_playback_rate(HSAMPLE s, S32 rate);
S32 AIL_sample_playback_rate(HSAMPLE s);
void AIL_set_sample_ms_position(HSAMPLE s, S32 ms);
void AIL_sample_ms_position(HSAMPLE s, S32* total_ms, S32* current_ms);
void AIL_set_sample_position(HSAMPLE s, U32 pos);

// --- Streams (decoded in chunks; the status and position calls refill them)
HSTREAM AIL_open_stream(HDIGDRIVER dig, const char* filename, S32 stream_mem);
void AIL_close_stream(HSTREAM s);
void AIL_start_stream(HSTREAM s);
void AIL_pause_stream(HSTREAM s, S32 onoff);
S32 AIL_stream_status(HSTREAM s);
void AIL_set_stream_loop_count(HSTREAM s, S32 count);
void AIL_set_stream_volume_levels(HSTREAM s, F32 left, F32 right);
void AIL_stream_volume_levels(HSTREAM s, F32* left, F32* right);
void AIL_set_stream_playback_rate(HSTREAM s, S32 rate);
S32 AIL_stream_playback_rate(HSTREAM s);
void AIL_set_stream_ms_position(HSTREAM s, S32 ms);
void AIL_stream_ms_position(HSTREAM s, S32* total_ms, S32* current_ms);
void AIL_set_stream_position(HSTREAM s, S32 offset);
S32 AIL_stream_position(HSTREAM s);

// --- Sound files and their memory
// File names are data paths: they resolve under the audio file root only.
// -1 when the file cannot be read.
S32 AIL_file_size(const char* filename);
// The whole file in memory from AIL_mem_alloc_lock (dest null), or null.
void* AIL_file_read(const char* filename, void* dest);
S32 AIL_file_type(const void* data, U32 size);
// 0 when the image is no WAV file this layer understands.
S32 AIL_WAV_info(const void* data, AILSOUNDINFO* info);
// Decode into a new PCM WAV image (freed with AIL_mem_free_lock); 0 on failure.
S32 AIL_decompress_ADPCM(const AILSOUNDINFO* info, void** outdata, U32* outsize);
S32 AIL_decompress_ASI(const void* indata, U32 insize, const char* filename, void** outdata, U32* outsize,
                       void* callback);
void* AIL_mem_alloc_lock(U32 size);
// Null and pointers this layer did not hand out are ignored (and counted).
void AIL_mem_free_lock(void* ptr);
