/* A stand-in for the system-management interface library: a small store of
   named ROM variables behind the three entry points. */

#include <string.h>

struct Variable {
    char name[256];
    int length;
    unsigned char data[256];
};

static struct Variable store[8];
static int opens, closes, lastLength = -1, lastCode, answerWanted, failCode;

int standin_opens(void) { return opens; }
int standin_closes(void) { return closes; }
int standin_last_length(void) { return lastLength; }
int standin_last_code(void) { return lastCode; }
/* When set, a read reports the length it was asked for, whatever it delivered. */
void standin_answer_wanted(int on) { answerWanted = on; }
/* Requests with this code fail with status 5. */
void standin_fail_code(int code) { failCode = code; }

void standin_reset(void) {
    memset(store, 0, sizeof store);
    opens = closes = lastCode = answerWanted = failCode = 0;
    lastLength = -1;
}

void standin_set(const char* name, const unsigned char* data, int length) {
    for (int i = 0; i < 8; ++i)
        if (!store[i].name[0] || !strcmp(store[i].name, name)) {
            strncpy(store[i].name, name, 255);
            store[i].length = length;
            memcpy(store[i].data, data, (size_t)length);
            return;
        }
}

int standin_get(const char* name, unsigned char* data) {
    for (int i = 0; i < 8; ++i)
        if (!strcmp(store[i].name, name)) {
            memcpy(data, store[i].data, (size_t)store[i].length);
            return store[i].length;
        }
    return -1;
}

int qzOpenRequest(const char* node, int mode) {
    if (strcmp(node, "/dev/twxhealth/crom") || mode != 2) return -1;
    ++opens;
    return 5;
}

int qzCloseRequest(int handle) {
    (void)handle;
    ++closes;
    return 0;
}

static int request(int code, unsigned char* record) {
    lastCode = code;
    if (code == failCode) return 5;
    char* name = (char*)record;
    int* length = (int*)(record + 260);
    unsigned char* data = record + 264;
    if (code == 2) {
        standin_set(name, data, *length);
        return 0;
    }
    for (int i = 0; i < 8; ++i)
        if (store[i].name[0] && !strcmp(store[i].name, name)) {
            int count = store[i].length < *length ? store[i].length : *length;
            memcpy(data, store[i].data, (size_t)count);
            if (!answerWanted) *length = count;
            return 0;
        }
    return 2;
}

#if STANDIN_MAJOR > 2
int qzIoctlRequest(int handle, int code, void* record, int length) {
    (void)handle;
    lastLength = length;
    return request(code, (unsigned char*)record);
}
#else
int qzIoctlRequest(int handle, int code, void* record) {
    (void)handle;
    return request(code, (unsigned char*)record);
}
#endif
