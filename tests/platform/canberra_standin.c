/* Stands in for libcanberra in the bell's test: records the event sounds it
   is asked to play and answers what the test tells it to. */

#include <stdarg.h>
#include <stdint.h>
#include <string.h>

static int context;
static int plays;
static int answer;
static char lastEvent[64];

int ca_context_create(void** c)
{
    *c = &context;
    return 0;
}

int ca_context_play(void* c, uint32_t id, ...)
{
    (void)id;
    if (c != &context)
        return -2;
    va_list args;
    va_start(args, id);
    for (const char* key = va_arg(args, const char*); key; key = va_arg(args, const char*)) {
        const char* value = va_arg(args, const char*);
        if (strcmp(key, "event.id") == 0) {
            strncpy(lastEvent, value, sizeof lastEvent - 1);
            lastEvent[sizeof lastEvent - 1] = 0;
        }
    }
    va_end(args);
    ++plays;
    return answer;
}

int standin_plays(void)
{
    return plays;
}

const char* standin_last_event(void)
{
    return lastEvent;
}

void standin_answer(int code)
{
    answer = code;
}
