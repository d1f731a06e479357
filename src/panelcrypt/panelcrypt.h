/* The panel encryptor's frames as edition V.1.02 of the service tool asks for
 * them: installing the decoder key, asking for a session key, arming a loop,
 * disarming it plainly or with a code, switching the encryptor and restoring
 * its factory settings. The program links this library at load time and puts
 * every frame it builds on the line as it stands.
 *
 * Each function fills the buffers it is given and returns 0, or -1 when it
 * could not (an argument out of range, no source of randomness, the panel key
 * setting unusable); after -1 the buffers are as they were.
 *
 * Frames are complete, CRC included, in the first bytes of a 256-byte buffer:
 *   Set_DecoderKey  25 bytes; the key buffer then holds the key this frame installs
 *   Ask_SessionKey   8 bytes; the panel answers with a function-03 reply
 *   Set_Alarm        8 bytes
 *   Rst_Alarm       17 bytes for codes 0..6 (coded with the session and master keys),
 *                    8 bytes for codes 7..10 (plain disarm of loop code - 6)
 * Get_SessionKey takes the session key out of the reply to Ask_SessionKey, read
 * from its address byte on.
 */
#ifndef TAVIR_PANELCRYPT_H
#define TAVIR_PANELCRYPT_H

#include <stdint.h>

#if defined(__GNUC__)
#define PANELCRYPT_API __attribute__((visibility("default")))
#else
#define PANELCRYPT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PANELCRYPT_FRAME_BUFFER = 256,
  PANELCRYPT_SHORT_FRAME = 8,
  PANELCRYPT_CODED_FRAME = 17,
  PANELCRYPT_KEY_FRAME = 25,
  PANELCRYPT_SESSION_KEY = 8,
  PANELCRYPT_MASTER_KEY = 16,
};

/* Rst_Alarm operation codes */
enum {
  PANELCRYPT_FACTORY_SETTINGS = 0,
  PANELCRYPT_CODED_DISARM_1 = 1, /* ..4 */
  PANELCRYPT_ENCRYPTOR_OFF = 5,
  PANELCRYPT_ENCRYPTOR_ON = 6,
  PANELCRYPT_PLAIN_DISARM_1 = 7, /* ..10 */
};

PANELCRYPT_API int Set_DecoderKey(uint8_t address, uint8_t frame[PANELCRYPT_FRAME_BUFFER],
                                  uint8_t key[PANELCRYPT_MASTER_KEY]);
PANELCRYPT_API int Ask_SessionKey(uint8_t address, uint8_t frame[PANELCRYPT_FRAME_BUFFER]);
PANELCRYPT_API int Get_SessionKey(const uint8_t reply[PANELCRYPT_FRAME_BUFFER],
                                  uint8_t sessionKey[PANELCRYPT_SESSION_KEY]);
PANELCRYPT_API int Set_Alarm(uint8_t address, uint8_t loop, uint8_t frame[PANELCRYPT_FRAME_BUFFER]);
PANELCRYPT_API int Rst_Alarm(uint8_t address, uint8_t code, uint8_t frame[PANELCRYPT_FRAME_BUFFER],
                             const uint8_t sessionKey[PANELCRYPT_SESSION_KEY],
                             const uint8_t masterKey[PANELCRYPT_MASTER_KEY]);

#ifdef __cplusplus
}
#endif

#endif
