// libmosquitto, and the TLS libraries it brings, are loaded at the first MQTT call rather than
// when krv68ctl starts: most commands never publish, and binding those libraries costs more CPU
// than the rest of a `read`. Each libmosquitto function the tool calls is defined here and
// passes the call on; a call the library cannot take (not installed) fails as the library
// reports failures.
#include <mosquitto.h>

#include <dlfcn.h>

namespace {

// Opens libmosquitto.so.1 on the first call from any wrapped function. RTLD_NOW resolves all of
// its symbols at load time, and RTLD_LOCAL keeps them from resolving symbols of libraries loaded
// later.
void* Library()
{
    // A static local is initialised once, even across threads. A failed dlopen leaves nullptr
    // here, and the load is not tried again for the rest of the run.
    static void* const library = ::dlopen("libmosquitto.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Looks up one exported function by name in the opened library.
void* Symbol(const char* name)
{
    void* const library = Library();
    // This is nullptr when the library could not be opened, so every wrapper then takes its
    // failure path.
    return library != nullptr ? ::dlsym(library, name) : nullptr;
}

} // namespace

// Defines `name` with the signature the header declares. The first call looks up the library's
// function of that name and keeps the pointer in a static. Each call then forwards `args` to it,
// or returns `failed` when there is none. For void functions `failed` is empty, which gives a
// plain return.
#define KRV68_MOSQUITTO(ret, name, params, args, failed)                                           \
    ret name params                                                                                \
    {                                                                                              \
        using Function = ret(*) params;                                                            \
        static const auto function = reinterpret_cast<Function>(Symbol(#name));                    \
        if (function == nullptr)                                                                   \
            return failed;                                                                         \
        return function args;                                                                      \
    }

extern "C" {

// Inside extern "C" these names are unmangled, matching mosquitto.h's declarations, so calls made
// through that header link to these wrappers. The integer fallbacks use MOSQ_ERR_NOT_SUPPORTED,
// one of the library's own error codes. mosquitto_new falls back to nullptr, and
// mosquitto_want_write to false. mosquitto_strerror and mosquitto_connack_string return a text
// naming the library, so error messages built from them still say why the call failed.
KRV68_MOSQUITTO(int, mosquitto_lib_init, (void), (), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_lib_cleanup, (void), (), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(struct mosquitto*, mosquitto_new, (const char* id, bool clean, void* obj),
                (id, clean, obj), nullptr)
KRV68_MOSQUITTO(void, mosquitto_destroy, (struct mosquitto * mosq), (mosq), )
KRV68_MOSQUITTO(int, mosquitto_connect,
                (struct mosquitto * mosq, const char* host, int port, int keepalive),
                (mosq, host, port, keepalive), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_disconnect, (struct mosquitto * mosq), (mosq),
                MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_loop_start, (struct mosquitto * mosq), (mosq),
                MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_loop_stop, (struct mosquitto * mosq, bool force), (mosq, force),
                MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_publish,
                (struct mosquitto * mosq, int* mid, const char* topic, int length,
                 const void* payload, int qos, bool retain),
                (mosq, mid, topic, length, payload, qos, retain), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_will_set,
                (struct mosquitto * mosq, const char* topic, int length, const void* payload,
                 int qos, bool retain),
                (mosq, topic, length, payload, qos, retain), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_subscribe,
                (struct mosquitto * mosq, int* mid, const char* sub, int qos),
                (mosq, mid, sub, qos), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_reconnect_delay_set,
                (struct mosquitto * mosq, unsigned int delay, unsigned int most, bool backoff),
                (mosq, delay, most, backoff), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(bool, mosquitto_want_write, (struct mosquitto * mosq), (mosq), false)
KRV68_MOSQUITTO(const char*, mosquitto_strerror, (int code), (code),
                "libmosquitto.so.1 cannot be loaded")
KRV68_MOSQUITTO(void, mosquitto_connect_callback_set,
                (struct mosquitto * mosq, void (*callback)(struct mosquitto*, void*, int)),
                (mosq, callback), )
KRV68_MOSQUITTO(void, mosquitto_message_callback_set,
                (struct mosquitto * mosq,
                 void (*callback)(struct mosquitto*, void*, const struct mosquitto_message*)),
                (mosq, callback), )
KRV68_MOSQUITTO(void, mosquitto_subscribe_callback_set,
                (struct mosquitto * mosq,
                 void (*callback)(struct mosquitto*, void*, int, int, const int*)),
                (mosq, callback), )

KRV68_MOSQUITTO(int, mosquitto_loop, (struct mosquitto * mosq, int timeout, int max_packets),
                (mosq, timeout, max_packets), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(int, mosquitto_threaded_set, (struct mosquitto * mosq, bool threaded),
                (mosq, threaded), MOSQ_ERR_NOT_SUPPORTED)
KRV68_MOSQUITTO(const char*, mosquitto_connack_string, (int code), (code),
                "libmosquitto.so.1 cannot be loaded")
KRV68_MOSQUITTO(void, mosquitto_disconnect_callback_set,
                (struct mosquitto * mosq, void (*callback)(struct mosquitto*, void*, int)),
                (mosq, callback), )
KRV68_MOSQUITTO(void, mosquitto_publish_callback_set,
                (struct mosquitto * mosq, void (*callback)(struct mosquitto*, void*, int)),
                (mosq, callback), )

} // extern "C"
