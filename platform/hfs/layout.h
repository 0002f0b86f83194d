// On-disk layout of an HFS volume: big-endian fields, 512-byte sectors.
#pragma once
#include <cstdint>

namespace hfs {

inline constexpr uint32_t SECTOR = 512;
inline constexpr uint32_t FLOPPY_SECTORS = 2880;
inline constexpr uint32_t FLOPPY_BYTES = FLOPPY_SECTORS * SECTOR;  // 1,474,560
inline constexpr uint32_t MDB_SECTOR = 2;
inline constexpr uint16_t MDB_SIGNATURE = 0x4244;  // 'BD'
inline constexpr uint32_t SECONDS_1904_TO_1970 = 2082844800u;

// Master directory block fields (byte offsets within sector 2).
namespace mdb {
inline constexpr int SIG = 0, CR_DATE = 2, LS_MOD = 6, ATRB = 10, NM_FLS = 12, VBM_ST = 14, ALLOC_PTR = 16,
                     NM_AL_BLKS = 18, AL_BLK_SIZ = 20, CLP_SIZ = 24, AL_BL_ST = 28, NXT_CNID = 30, FREE_BKS = 34,
                     VN = 36, VOL_BKUP = 64, VSEQ_NUM = 68, WR_CNT = 70, XT_CLP_SIZ = 74, CT_CLP_SIZ = 78,
                     NM_RT_DIRS = 82, FIL_CNT = 84, DIR_CNT = 88, FNDR_INFO = 92, XT_FL_SIZE = 130, XT_EXT_REC = 134,
                     CT_FL_SIZE = 146, CT_EXT_REC = 150, SIZE = 162;
inline constexpr uint16_t ATTR_UNMOUNTED = 0x0100;
inline constexpr uint16_t ATTR_HW_LOCK = 0x0080;
inline constexpr uint16_t ATTR_SW_LOCK = 0x8000;
}  // namespace mdb

inline constexpr int MAC_VOLUME_NAME_MAX = 27;
inline constexpr int MAC_NAME_MAX = 31;

// Catalog node ids of the volume's own files and folders.
inline constexpr uint32_t CNID_ROOT_PARENT = 1;
inline constexpr uint32_t CNID_ROOT = 2;
inline constexpr uint32_t CNID_EXTENTS = 3;
inline constexpr uint32_t CNID_CATALOG = 4;
inline constexpr uint32_t CNID_FIRST_USER = 16;

// B-tree nodes.
inline constexpr uint32_t NODE_SIZE = 512;
inline constexpr int NODE_DESCRIPTOR = 14;
namespace nd {
inline constexpr int F_LINK = 0, B_LINK = 4, TYPE = 8, HEIGHT = 9, NUM_RECS = 10;
}
enum : int8_t { NODE_INDEX = 0, NODE_HEADER = 1, NODE_MAP = 2, NODE_LEAF = -1 };
// The header record, after the node descriptor.
namespace bth {
inline constexpr int DEPTH = 0, ROOT = 2, NRECS = 6, FNODE = 10, LNODE = 14, NODE_SIZE = 18, KEY_LEN = 20, NNODES = 22,
                     FREE = 26, SIZE = 106;
}
inline constexpr int HEADER_USER_RECORD = 128;
inline constexpr int HEADER_MAP_RECORD = 256;  // 2,048 nodes
inline constexpr int CATALOG_KEY_MAX = 37;
// Catalog keys: length byte, reserved byte, parent id, name length, name.
namespace ckr {
inline constexpr int PAR_ID = 2, NAME_LEN = 6, NAME = 7;
}
inline constexpr int EXTENTS_KEY_MAX = 7;
inline constexpr int MAX_TREE_DEPTH = 8;

// Catalog records.
enum : uint8_t { CAT_FOLDER = 1, CAT_FILE = 2, CAT_FOLDER_THREAD = 3, CAT_FILE_THREAD = 4 };
inline constexpr int FOLDER_RECORD_SIZE = 70;
inline constexpr int FILE_RECORD_SIZE = 102;
inline constexpr int THREAD_RECORD_SIZE = 46;
namespace dir {
inline constexpr int FLAGS = 2, VALENCE = 4, DIR_ID = 6, CR_DAT = 10, MD_DAT = 14, BK_DAT = 18, USR_INFO = 22,
                     FNDR_INFO = 38;
}
namespace fil {
inline constexpr int FLAGS = 2, TYP = 3, USR_WDS = 4, FL_NUM = 20, ST_BLK = 24, LG_LEN = 26, PY_LEN = 30, R_ST_BLK = 34,
                     R_LG_LEN = 36, R_PY_LEN = 40, CR_DAT = 44, MD_DAT = 48, BK_DAT = 52, FNDR_INFO = 56, CLP_SIZE = 72,
                     EXT_REC = 74, R_EXT_REC = 86;
inline constexpr uint8_t FLAG_THREAD = 0x02;
}  // namespace fil
namespace thd {
inline constexpr int PAR_ID = 10, NAME = 14;
}

// Extents overflow keys: length byte, fork type, file id, first block of
// the fork that the record maps.
enum : uint8_t { FORK_DATA = 0x00, FORK_RSRC = 0xFF };
namespace xkr {
inline constexpr int FORK_TYPE = 1, FILE_ID = 2, START = 6, SIZE = 8;
}
inline constexpr int EXTENT_RECORD_SIZE = 12;  // three (start, count) pairs

}  // namespace hfs
