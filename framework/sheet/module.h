// The frame of a spreadsheet or database converter library. The framework
// exports RDRMAIN and WTRMAIN (entry.cpp, linked whole into every module),
// runs each command under the library's catch point, keeps its message sink
// and answers the commands every library answers alike; the library writes
// its format's handlers and one table of them:
//
//   const SheetModule ssModule = {
//       .hooks = &DBF_HOOKS,
//       .block = SS_BLOCK_RECORD,
//       .extension = "DBF",
//       .readBegin = ssOn<dbfReadBegin>,    // int16_t (DbfContext*, InterchangeRecord*)
//       .readNext = ssOn<dbfReadNext>,
//       .writeBegin = ssOn<dbfWriteBegin>,
//       .writeNext = ssOn<dbfWriteNext>,
//       .writeEnd = ssOn<dbfWriteEnd>,      // int16_t (DbfContext*)
//       .progress = ssOn<dbfProgress>,      // int16_t (const DbfContext*)
//       .setOption = ssOn<dbfSetOption>,    // int16_t (DbfContext*, const int32_t*)
//       .openReader = dbfOpenReader,
//   };
//
// A slot left empty gets the answer or the shared handler (handlers.h)
// named beside it. Format code fails with ssThrow (hooks.h) and warns
// through ssMessageSink(). framework/sheet/README.md tells how a new library
// joins.
#pragma once
#include <cstdint>

#include "framework/sheet/hooks.h"
#include "framework/sheet/protocol.h"

// A handler of a command on a context: the library's context and the
// command's block (for SS_CMD_SET_OPTION the address of the option long).
using SheetHandler = int16_t (*)(void* context, void* argument);

struct SheetModule {
  // The allocator, block, format test and byte hooks the shared handlers
  // use. Required.
  const SheetHooks* hooks = nullptr;
  // The block the hooks make and the handlers take (SS_CMD_BLOCK_KIND).
  SheetBlockKind block = SS_BLOCK_CELLS;
  // SS_CMD_OUTPUT_NAME: the path gets this extension ...
  const char* extension = "";
  // ... or, when set, the one for the option word the caller passes in
  // place of the context.
  const char* (*extensionFor)(int32_t option) = nullptr;

  // The data commands get a context and a block; without either the answer
  // is ERR_IO and nothing is called. An empty slot answers ERR_IO too.
  SheetHandler readBegin = nullptr;   // SS_CMD_READ_BEGIN: sheet-wide data or the field table
  SheetHandler readNext = nullptr;    // SS_CMD_READ_NEXT: > 0 an item, 0 the end
  SheetHandler writeBegin = nullptr;  // SS_CMD_WRITE_BEGIN
  SheetHandler writeNext = nullptr;   // SS_CMD_WRITE_NEXT: 0 or more to go on
  // The end commands need a context only; an empty slot answers 0.
  SheetHandler readEnd = nullptr;   // SS_CMD_READ_END
  SheetHandler writeEnd = nullptr;  // SS_CMD_WRITE_END: what closes the format
  // SS_CMD_PROGRESS: 0 to 100, given the context as the caller passes it
  // (a null one included). Empty: 0.
  SheetHandler progress = nullptr;
  // SS_CMD_SET_OPTION: the option long's address (null possible); without
  // a context the answer is 0 and nothing is called. Empty: 0.
  SheetHandler setOption = nullptr;

  // The context's life, and the tests; empty: the shared handler.
  int16_t (*openReader)(void** contextOut, SizedHandle file) = nullptr;                   // ssOpenReader
  int16_t (*openWriter)(void** contextOut, void** blockOut, SizedHandle file) = nullptr;  // ssOpenWriter
  int16_t (*close)(void* context, void* block, const int32_t* result) = nullptr;          // ssClose
  int16_t (*validate)(SizedHandle file) = nullptr;                                        // ssValidate
  // SS_CMD_IDENTIFY gets the variant the caller passes as the argument.
  int16_t (*identify)(SizedHandle file, int32_t variant) = nullptr;  // ssIdentify

  // A library whose reader and writer sit behind separate entries: RDRMAIN
  // answers 0 to the writer's commands (3, 4, 6, 10, 13) and WTRMAIN to the
  // reader's (1, 5, 9, 12, 15).
  bool sidesApart = false;
  // SS_CMD_SET_MESSAGE_SINK is answered 0 and the sink not kept.
  bool keepsNoSink = false;
  // The answer to SS_CMD_QUERY.
  int16_t queryAnswer = 1;
};

// Each library on the frame defines this, the one table of its handlers.
extern const SheetModule ssModule;

enum class SheetSide { Reader, Writer };

// One command through a table: the body of RDRMAIN (side Reader) and
// WTRMAIN (Writer). Nothing is thrown.
int16_t ssDispatch(const SheetModule& module, SheetSide side, int16_t command, void* context, intptr_t argument,
                   void* extra) noexcept;

// The sink SS_CMD_SET_MESSAGE_SINK stored (null before), one for all the
// library's contexts.
MessageSink ssMessageSink();

// ssOn<handler> puts a handler over the library's own types into a
// SheetHandler slot: int16_t (Context*, Block*), int16_t (Context*), each
// pointer also to const.
namespace ss_detail {
template <class F>
struct Slot;
template <class Context, class Argument>
struct Slot<int16_t (*)(Context*, Argument*)> {
  template <int16_t (*F)(Context*, Argument*)>
  static int16_t call(void* context, void* argument) {
    return F(static_cast<Context*>(context), static_cast<Argument*>(argument));
  }
};
template <class Context>
struct Slot<int16_t (*)(Context*)> {
  template <int16_t (*F)(Context*)>
  static int16_t call(void* context, void*) {
    return F(static_cast<Context*>(context));
  }
};
}  // namespace ss_detail

template <auto F>
inline constexpr SheetHandler ssOn = &ss_detail::Slot<decltype(F)>::template call<F>;
