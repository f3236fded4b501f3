// Frame helpers of the game's item and animation units ("game_item" and
// "game_anim"): guest register names, the guest addresses these routines
// share and the small arithmetic helpers of their blocks. Included after
// runtime/core/compiled_unit.h. Word loads clear the load-delay countdowns
// of registers 1 to 29; the item unit's halfword loads those of registers
// 1 to 30 (its sources define PSX_CU_HALF_LOAD_CLEAR_MASK before including
// the frame), the animation unit's those of 1 to 29.
#pragma once

namespace gitem {

// Guest registers by their names.
enum : u32 {
    ZR = 0, AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13, T6 = 14, T7 = 15,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    T8 = 24, T9 = 25, GP = 28, SP = 29, FP = 30, RA = 31,
};

// The actor the animation routines work on.
constexpr u32 kCurrentActor = 0x800CAB14u;

// ActorRecord fields of the model and its animation.
constexpr u32 kActBlend = 140u, kActParts = 141u, kActKeyframes = 144u, kActAnims = 148u;
constexpr u32 kActPartStates = 152u, kActAnim = 189u, kActKey = 190u, kActHold = 191u;

// PartState layout.
constexpr u32 kPartBytes = 124u;
constexpr u32 kPartFlags = 0u, kPartAngles = 4u, kPartRotation = 36u;
constexpr u32 kPartTx = 56u, kPartTy = 60u, kPartTz = 64u;
constexpr u32 kPartKeepsAngles = 0x10u;

// ActorRecord fields of the hierarchy pass.
constexpr u32 kActType = 1u, kActVariant = 2u, kActFlags3 = 3u, kActMatrix = 32u, kActAngles = 114u;
constexpr u32 kPartMark = 2u, kPartWorld = 68u;
// PartState flags of the hierarchy pass.
constexpr u32 kPartRecompose = 0x02u, kPartComposeOnce = 0x08u, kPartComposed = 0x40u;

// The room work area's bump pointer and the graphics library's identity.
constexpr u32 kWorkBufferPointer = 0x800CAB1Cu;
constexpr u32 kIdentityMatrix = 0x800B8B18u;
// KeyframeData: part count and the rest offsets (6 bytes a part).
constexpr u32 kKfPartCount = 4u, kKfRest = 8u;
constexpr u32 kActRefPart = 221u;
constexpr u32 kPartMatrix = 36u, kPartExtra = 118u;

// ActorRecord handle fields and the PlayerActor's fixed model areas.
constexpr u32 kActHandle = 12u, kActHandleCoord = 16u, kActObjects = 20u, kActCoord = 28u;
constexpr u32 kPlayerActor = 0x800C5124u;
constexpr u32 kPlayerModelArea = 0x800D0000u, kPlayerPacketArea = 0x800DCC00u;
constexpr u32 kHandleLinked = 0x100u;
constexpr u32 kObjectRecordBytes = 28u, kModelObjects = 12u;

// Geometry library routines.
constexpr u32 kFnRotMatrix = 0x8006D234u;   // rotation of a matrix from three angles
constexpr u32 kFnInterpolate = 0x8006C144u; // two-weight mix of two angle triples
constexpr u32 kFnScaleMatrix = 0x8006CBE4u; // scale of a matrix's rotation by a vector
constexpr u32 kFnCompose = 0x80067C68u;     // result = outer x inner
constexpr u32 kFnMapModel = 0x80067FD0u;    // turns a ModelBlock's offsets into addresses
constexpr u32 kFnLinkHandle = 0x80069504u;  // links an ObjectHandle to an object
constexpr u32 kFnPackets = 0x80069520u;     // pre-builds an object's packet templates
constexpr u32 kFnLoadModel = 0x8002391Cu;   // the entity system's model loader

// 32-bit signed helpers of guest arithmetic (wrapping products, the
// divide unit's results for a zero or overflowing divisor).
inline u32 mul32(u32 a, u32 b) { return psx_mult(a, b).lo; }
inline u32 div_s(u32 n, u32 d) { return psx_div(n, d).lo; }
inline bool lt_s(u32 a, u32 b) { return psx_slt(a, b) != 0; }

}  // namespace gitem
