// Reference values from cctbx (Debian python3-cctbx, sgtbx), generated once: for each settings row the
// number of operations (centring included) of the group of its Hall symbol and an FNV-1a hash of the sorted
// operations (9 rotation entries, then the translation in 1/24 reduced into [0,24), one byte each); for each
// Wyckoff row the multiplicities cctbx gives to the sites of its triplets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace symtab_test {

struct Group_Reference { int order; std::uint64_t hash; };

inline constexpr std::array<Group_Reference, 612> Settings_Groups{{
    {1, 0xde24483a76fbb974ULL}, // 1 P 1
    {2, 0x6473e954fde6b2cdULL}, // 2 A 1
    {2, 0xfcaadd54c3294d85ULL}, // 3 B 1
    {2, 0xfc9d4954c31dc7adULL}, // 4 C 1
    {2, 0xfc9d3d54c31db349ULL}, // 5 I 1
    {3, 0x6e0f524562db4bdcULL}, // 6 R 1
    {4, 0xa5dab17261ae8175ULL}, // 7 F 1
    {2, 0x3ee99dd9a296c34bULL}, // 8 -P 1
    {4, 0x276f70d8da126a35ULL}, // 9 -A 1
    {4, 0x3c5988048c47bd45ULL}, // 10 -B 1
    {4, 0xa6b8f8a7f09d2dd5ULL}, // 11 -C 1
    {4, 0x379e9a858596f685ULL}, // 12 -I 1
    {6, 0xf43b0d123b1f160bULL}, // 13 -R 1
    {8, 0x713787a005ef24c5ULL}, // 14 -F 1
    {2, 0x5673a4973e3fbf75ULL}, // 15 P 2y
    {2, 0x5673a4973e3fbf75ULL}, // 16 P 2y
    {2, 0xb58e4ca339809d75ULL}, // 17 P 2
    {2, 0xd12b83ce4b608a55ULL}, // 18 P 2x
    {2, 0x5c39a7d6a0f7dcd9ULL}, // 19 P 2yb
    {2, 0x5c39a7d6a0f7dcd9ULL}, // 20 P 2yb
    {2, 0xf63e0ee7a484a451ULL}, // 21 P 2c
    {2, 0x3a6cc9b00ed2b791ULL}, // 22 P 2xa
    {4, 0xcc7a82a86c3c78b5ULL}, // 23 C 2y
    {4, 0xcc7a82a86c3c78b5ULL}, // 24 C 2y
    {4, 0x4d30fad955b1b515ULL}, // 25 A 2y
    {4, 0x4d30fad955b1b515ULL}, // 26 A 2y
    {4, 0x5d60248601364165ULL}, // 27 I 2y
    {4, 0x5d60248601364165ULL}, // 28 I 2y
    {4, 0x210d7a7b254dddf5ULL}, // 29 A 2
    {4, 0x35f791a6d7833105ULL}, // 30 B 2
    {4, 0x313ca427d0d26a45ULL}, // 31 I 2
    {4, 0x7c8c6d246afe7b05ULL}, // 32 B 2x
    {4, 0xe6ebddc7cf53eb95ULL}, // 33 C 2x
    {4, 0x77d17fa5644db445ULL}, // 34 I 2x
    {2, 0x1a0c470979bcc06bULL}, // 35 P -2y
    {2, 0x1a0c470979bcc06bULL}, // 36 P -2y
    {2, 0xad7d68902c657a6bULL}, // 37 P -2
    {2, 0xdfcef5cda755e54bULL}, // 38 P -2x
    {2, 0x5abc094de4c0c747ULL}, // 39 P -2yc
    {2, 0x5abc094de4c0c747ULL}, // 40 P -2yc
    {2, 0x429dcaa6d22ae6cbULL}, // 41 P -2yac
    {2, 0x429dcaa6d22ae6cbULL}, // 42 P -2yac
    {2, 0x834d8ceb3d2eeda7ULL}, // 43 P -2ya
    {2, 0x834d8ceb3d2eeda7ULL}, // 44 P -2ya
    {2, 0x16beae71efd7a7a7ULL}, // 45 P -2a
    {2, 0x1c84b1b1528fc50bULL}, // 46 P -2ab
    {2, 0xa7b76550c9ad5d07ULL}, // 47 P -2b
    {2, 0xda08f28e449dc7e7ULL}, // 48 P -2xb
    {2, 0x99593049d999c10bULL}, // 49 P -2xbc
    {2, 0x207eb8121259ec27ULL}, // 50 P -2xc
    {4, 0x2af57a9088d41195ULL}, // 51 C -2y
    {4, 0x2af57a9088d41195ULL}, // 52 C -2y
    {4, 0xababf2c172494df5ULL}, // 53 A -2y
    {4, 0xababf2c172494df5ULL}, // 54 A -2y
    {4, 0xbbdb1c6e1dcdda45ULL}, // 55 I -2y
    {4, 0xbbdb1c6e1dcdda45ULL}, // 56 I -2y
    {4, 0xeec3b8b2651fbd15ULL}, // 57 A -2
    {4, 0x03adcfde17551025ULL}, // 58 B -2
    {4, 0xfef2e25f10a44965ULL}, // 59 I -2
    {4, 0x44e4215ab3f48e25ULL}, // 60 B -2x
    {4, 0xaf4391fe1849feb5ULL}, // 61 C -2x
    {4, 0x402933dbad43c765ULL}, // 62 I -2x
    {4, 0xe6ee764ebf45084dULL}, // 63 C -2yc
    {4, 0xe6ee764ebf45084dULL}, // 64 C -2yc
    {4, 0xee49aeac0a9ce075ULL}, // 65 A -2yac
    {4, 0xee49aeac0a9ce075ULL}, // 66 A -2yac
    {4, 0x30bdde9d757505ddULL}, // 67 I -2ya
    {4, 0x30bdde9d757505ddULL}, // 68 I -2ya
    {4, 0xe64037b07c0edf0dULL}, // 69 A -2ya
    {4, 0xe64037b07c0edf0dULL}, // 70 A -2ya
    {4, 0xfdb9b49193e71f6dULL}, // 71 C -2ybc
    {4, 0xfdb9b49193e71f6dULL}, // 72 C -2ybc
    {4, 0x19f2a05aa0d2eebdULL}, // 73 I -2yc
    {4, 0x19f2a05aa0d2eebdULL}, // 74 I -2yc
    {4, 0x473c75ff13a6002dULL}, // 75 A -2a
    {4, 0xdd355c90a4e0496dULL}, // 76 B -2bc
    {4, 0xf43a917576d77ac5ULL}, // 77 I -2b
    {4, 0xf8f57ef47d884185ULL}, // 78 B -2b
    {4, 0x232427f550a5fb95ULL}, // 79 A -2ac
    {4, 0xa5f53df9222fcafdULL}, // 80 I -2a
    {4, 0x34fd1c62e5d6f785ULL}, // 81 B -2xb
    {4, 0x659bd7986f5f548dULL}, // 82 C -2xbc
    {4, 0x472e68310be30bddULL}, // 83 I -2xc
    {4, 0x142a3e252a55256dULL}, // 84 C -2xc
    {4, 0xcfe0203bd39db96dULL}, // 85 B -2xbc
    {4, 0x30422ee3df2630c5ULL}, // 86 I -2xb
    {4, 0x42859146b2dd5ce5ULL}, // 87 -P 2y
    {4, 0x42859146b2dd5ce5ULL}, // 88 -P 2y
    {4, 0x68b486d6fe21e605ULL}, // 89 -P 2
    {4, 0xed6bdba11c5e0fc5ULL}, // 90 -P 2x
    {4, 0xdb798a5a48317d15ULL}, // 91 -P 2yb
    {4, 0xdb798a5a48317d15ULL}, // 92 -P 2yb
    {4, 0xaf7a5d2c518eb875ULL}, // 93 -P 2c
    {4, 0xb4ea06b1a2c17505ULL}, // 94 -P 2xa
    {8, 0xfe7cb6eaba750c25ULL}, // 95 -B 2yb
    {8, 0xfe7cb6eaba750c25ULL}, // 96 -B 2yb
    {8, 0xbb6487d194baa485ULL}, // 97 -C 2y
    {8, 0xbb6487d194baa485ULL}, // 98 -C 2y
    {8, 0xd10a91e9ed7e3345ULL}, // 99 -A 2y
    {8, 0xd10a91e9ed7e3345ULL}, // 100 -A 2y
    {8, 0x05a13f3f1c7249e5ULL}, // 101 -I 2y
    {8, 0x05a13f3f1c7249e5ULL}, // 102 -I 2y
    {8, 0x1fa0c12899884d45ULL}, // 103 -A 2
    {8, 0xb377684a85089765ULL}, // 104 -B 2
    {8, 0x59f8f2e79e7dd1e5ULL}, // 105 -I 2
    {8, 0x678c11b283d79365ULL}, // 106 -B 2x
    {8, 0xb663fd3430fb2885ULL}, // 107 -C 2x
    {8, 0x1bdaaf4bb5cb9be5ULL}, // 108 -I 2x
    {16, 0x87d7e61d1bbbba65ULL}, // 109 -F 2y
    {16, 0x87d7e61d1bbbba65ULL}, // 110 -F 2y
    {4, 0xa60fc40269aecd55ULL}, // 111 -P 2yc
    {4, 0xa60fc40269aecd55ULL}, // 112 -P 2yc
    {4, 0xa60fc40269aecd55ULL}, // 113 -P 2yc
    {4, 0xc69f744d82edd475ULL}, // 114 -P 2yac
    {4, 0xc69f744d82edd475ULL}, // 115 -P 2yac
    {4, 0x327e641ef7d49a25ULL}, // 116 -P 2ya
    {4, 0x327e641ef7d49a25ULL}, // 117 -P 2ya
    {4, 0x0a6ab380f2d04f45ULL}, // 118 -P 2a
    {8, 0x44edfe66e9030525ULL}, // 119 -C 2a
    {4, 0x41a18ffb0aa7afe5ULL}, // 120 -P 2ab
    {4, 0x476297008433e835ULL}, // 121 -P 2b
    {4, 0xa2897b3ea7cd3df5ULL}, // 122 -P 2xb
    {4, 0x6f1b871607580435ULL}, // 123 -P 2xbc
    {4, 0xef5f1327e40af835ULL}, // 124 -P 2xc
    {4, 0x2edb29385b20e555ULL}, // 125 -P 2ybc
    {4, 0x2edb29385b20e555ULL}, // 126 -P 2ybc
    {8, 0xfd3dddf2d813686dULL}, // 127 -B 2ybc
    {8, 0xfd3dddf2d813686dULL}, // 128 -B 2ybc
    {4, 0x1ff1788948316d65ULL}, // 129 -P 2yn
    {4, 0x1ff1788948316d65ULL}, // 130 -P 2yn
    {4, 0x1af47a5739bd3ac5ULL}, // 131 -P 2yab
    {4, 0x1af47a5739bd3ac5ULL}, // 132 -P 2yab
    {4, 0x189c5440260f4795ULL}, // 133 -P 2ac
    {4, 0x57840bb4cccbfc85ULL}, // 134 -P 2n
    {4, 0x89deb856e3733675ULL}, // 135 -P 2bc
    {4, 0x6749b7086c4285a5ULL}, // 136 -P 2xab
    {4, 0xf6eab81b03ead845ULL}, // 137 -P 2xn
    {4, 0x59bd2adc2512fd55ULL}, // 138 -P 2xac
    {8, 0x5eff04250f37b2ddULL}, // 139 -C 2yc
    {8, 0x5eff04250f37b2ddULL}, // 140 -C 2yc
    {8, 0xefee57946496a265ULL}, // 141 -A 2yac
    {8, 0xefee57946496a265ULL}, // 142 -A 2yac
    {8, 0x0690c3190c28d3cdULL}, // 143 -I 2ya
    {8, 0x0690c3190c28d3cdULL}, // 144 -I 2ya
    {8, 0x6cbac6a24112b49dULL}, // 145 -A 2ya
    {8, 0x6cbac6a24112b49dULL}, // 146 -A 2ya
    {8, 0x93f88d9e6b6da3edULL}, // 147 -C 2ybc
    {8, 0x93f88d9e6b6da3edULL}, // 148 -C 2ybc
    {8, 0x1ea935f1f3b4c8bdULL}, // 149 -I 2yc
    {8, 0x1ea935f1f3b4c8bdULL}, // 150 -I 2yc
    {8, 0x00c83c2638413c9dULL}, // 151 -A 2a
    {8, 0xe63c55d565b06a6dULL}, // 152 -B 2bc
    {8, 0x94d02209a0c5b7e5ULL}, // 153 -I 2b
    {8, 0x52a43044f4715225ULL}, // 154 -B 2b
    {8, 0xfdec40f7fb0dc265ULL}, // 155 -A 2ac
    {8, 0xe8d03541aeb13bcdULL}, // 156 -I 2a
    {8, 0x9858617daf746e25ULL}, // 157 -B 2xb
    {8, 0xaa0f235e8e8e3f6dULL}, // 158 -C 2xbc
    {8, 0xfbebc25d9d71584dULL}, // 159 -I 2xc
    {8, 0xa48bddc895f020fdULL}, // 160 -C 2xc
    {8, 0x03345e37dc588ecdULL}, // 161 -B 2xbc
    {8, 0xb0ae3af4ef78a5e5ULL}, // 162 -I 2xb
    {4, 0x0aa2cc4b705089c5ULL}, // 163 P 2 2
    {4, 0x1be430ef913c67d5ULL}, // 164 P 2c 2
    {4, 0xb58f392021828c45ULL}, // 165 P 2a 2a
    {4, 0xbfc06be8fbbfb7f5ULL}, // 166 P 2 2b
    {4, 0x8480a7b2c034ffa5ULL}, // 167 P 2 2ab
    {4, 0xaaf9f6118b28c1f5ULL}, // 168 P 2bc 2
    {4, 0x4cf5688058b7b485ULL}, // 169 P 2ac 2ac
    {4, 0x760fd1f604c23725ULL}, // 170 P 2ac 2ab
    {8, 0x765543741e2d1fe5ULL}, // 171 C 2c 2
    {8, 0xc75eb8a41729d585ULL}, // 172 A 2a 2a
    {8, 0x32127b744b2263e5ULL}, // 173 B 2 2b
    {8, 0xbb55df2d1ceac245ULL}, // 174 C 2 2
    {8, 0x2618d7e8f3db7705ULL}, // 175 A 2 2
    {8, 0xb23338379d8c6d25ULL}, // 176 B 2 2
    {16, 0x1df4cdeb0682e965ULL}, // 177 F 2 2
    {8, 0x598c29cea28389a5ULL}, // 178 I 2 2
    {8, 0x36cd7699e981a955ULL}, // 179 I 2b 2c
    {4, 0x5fbc81f106cfd6e5ULL}, // 180 P 2 -2
    {4, 0x8a5ed903eb4afbc5ULL}, // 181 P -2 2
    {4, 0x7f31c75e00fa5ce5ULL}, // 182 P -2 -2
    {4, 0x4c32e1757ea31365ULL}, // 183 P 2c -2
    {4, 0x8f30ea6958e000f5ULL}, // 184 P 2c -2c
    {4, 0xb912609ddcae2c45ULL}, // 185 P -2a 2a
    {4, 0x175c33f3e7ffc305ULL}, // 186 P -2 2a
    {4, 0x95d526ffd4489c35ULL}, // 187 P -2 -2b
    {4, 0x70aec74f848b2065ULL}, // 188 P -2b -2
    {4, 0xc346b4acbda14755ULL}, // 189 P 2 -2c
    {4, 0x2c1505addff96505ULL}, // 190 P -2a 2
    {4, 0x5ddfd787870c5f15ULL}, // 191 P -2b -2b
    {4, 0x4fb554c94bc71425ULL}, // 192 P 2 -2a
    {4, 0xf8b07b049c23f715ULL}, // 193 P 2 -2b
    {4, 0x690ce92d715cfdf5ULL}, // 194 P -2b 2
    {4, 0xcd503f7f68e85035ULL}, // 195 P -2c 2
    {4, 0xc5f79db354672f55ULL}, // 196 P -2c -2c
    {4, 0x20e7f407f5a8c625ULL}, // 197 P -2a -2a
    {4, 0x6ea13a1e3fa0f9d5ULL}, // 198 P 2c -2ac
    {4, 0x3846c29878cf5b15ULL}, // 199 P 2c -2b
    {4, 0xf60a441d6e11c535ULL}, // 200 P -2b 2a
    {4, 0xc744015d0fed2495ULL}, // 201 P -2ac 2a
    {4, 0xb32ae8a5e3ca6ea5ULL}, // 202 P -2bc -2c
    {4, 0x6f5f4f0e13988d85ULL}, // 203 P -2a -2ab
    {4, 0x4c1219e2af135f55ULL}, // 204 P 2 -2bc
    {4, 0xe3d664f7d6e04e75ULL}, // 205 P 2 -2ac
    {4, 0x367236933d68df55ULL}, // 206 P -2ac 2
    {4, 0x5f77724e220147a5ULL}, // 207 P -2ab 2
    {4, 0x581ed0820d8026c5ULL}, // 208 P -2ab -2ab
    {4, 0xa05bf8dde64bad55ULL}, // 209 P -2bc -2bc
    {4, 0x611a6d91bd6375a5ULL}, // 210 P 2ac -2
    {4, 0x2af83da1907b0d15ULL}, // 211 P 2bc -2bc
    {4, 0x7e0afc48397135b5ULL}, // 212 P -2ab 2ab
    {4, 0x365accf9a01c5155ULL}, // 213 P -2 2ac
    {4, 0x7266fd970cb2ff15ULL}, // 214 P -2 -2bc
    {4, 0x20e8559ec1e1f2d5ULL}, // 215 P -2ab -2
    {4, 0x382b6b018dafb4c5ULL}, // 216 P 2 -2ab
    {4, 0xab890a83d09c4c35ULL}, // 217 P -2bc 2
    {4, 0x2b4524ed53184075ULL}, // 218 P -2ac -2ac
    {4, 0xf3ced46978cf6ac5ULL}, // 219 P 2c -2n
    {4, 0xf8cbd29b87439d65ULL}, // 220 P 2c -2ab
    {4, 0x38866573cd511375ULL}, // 221 P -2bc 2a
    {4, 0x062bb8d1b6a9d985ULL}, // 222 P -2n 2a
    {4, 0xbc78a741ed943ac5ULL}, // 223 P -2n -2ac
    {4, 0x7d90efcd46d785d5ULL}, // 224 P -2ac -2n
    {4, 0x3d2869339c23e765ULL}, // 225 P 2 -2n
    {4, 0x792e5de1b9f51245ULL}, // 226 P -2n 2
    {4, 0x6e014c3bcfa47365ULL}, // 227 P -2n -2n
    {8, 0xd72bd92e47ea3445ULL}, // 228 C 2 -2
    {8, 0xb0ce98233d43e105ULL}, // 229 A -2 2
    {8, 0x3c0199f39be8c765ULL}, // 230 B -2 -2
    {8, 0x39abdf4d3eed20fdULL}, // 231 C 2c -2
    {8, 0x558475aa07dfc11dULL}, // 232 C 2c -2c
    {8, 0x922071892f97e55dULL}, // 233 A -2a 2a
    {8, 0x1333bcb7d9fdaffdULL}, // 234 A -2 2a
    {8, 0xaf410c5e218ea025ULL}, // 235 B -2 -2b
    {8, 0x8a3e624627872625ULL}, // 236 B -2b -2
    {8, 0x3720afd9f53c2835ULL}, // 237 C 2 -2c
    {8, 0x7f990e6576ee74d5ULL}, // 238 A -2a 2
    {8, 0x0f095700c28c4425ULL}, // 239 B -2b -2b
    {8, 0xcafeb511d1e50505ULL}, // 240 A 2 -2
    {8, 0xebae6ee120982325ULL}, // 241 B 2 -2
    {8, 0xd8803112fc555125ULL}, // 242 B -2 2
    {8, 0x41ca9a97c62cce45ULL}, // 243 C -2 2
    {8, 0x3240961404001a85ULL}, // 244 C -2 -2
    {8, 0x7ab03c6b355c8b45ULL}, // 245 A -2 -2
    {8, 0x05ca1316610fb655ULL}, // 246 A 2 -2c
    {8, 0x41635e9831d31535ULL}, // 247 B 2 -2c
    {8, 0x180b9096400c1d35ULL}, // 248 B -2c 2
    {8, 0x5eb97d873144a6e5ULL}, // 249 C -2b 2
    {8, 0x6dcf6e5fff208525ULL}, // 250 C -2b -2b
    {8, 0x6598b6d12f602a95ULL}, // 251 A -2c -2c
    {8, 0xf3d42b35ec240cd5ULL}, // 252 A 2 -2a
    {8, 0x0fecd9b33ad81fe5ULL}, // 253 B 2 -2b
    {8, 0xf28cbf4c799a91e5ULL}, // 254 B -2b 2
    {8, 0x976eb4714403d835ULL}, // 255 C -2c 2
    {8, 0x63e4219dc7365a75ULL}, // 256 C -2c -2c
    {8, 0xcc7acfd055987d15ULL}, // 257 A -2a -2a
    {8, 0xd1da4846ed3d7065ULL}, // 258 A 2 -2ac
    {8, 0xee9fe379968c80d5ULL}, // 259 B 2 -2bc
    {8, 0xfa10ed70a8fed6d5ULL}, // 260 B -2bc 2
    {8, 0x91ab524f9de13b35ULL}, // 261 C -2bc 2
    {8, 0x7c24d5822672df75ULL}, // 262 C -2bc -2bc
    {8, 0x09125ea7d754c2a5ULL}, // 263 A -2ac -2ac
    {16, 0xf9d53581413e99e5ULL}, // 264 F 2 -2
    {16, 0xa7d64dc19401cbe5ULL}, // 265 F -2 2
    {16, 0x8c6f389706178a65ULL}, // 266 F -2 -2
    {16, 0x7144f2c21dca5ad5ULL}, // 267 F 2 -2d
    {16, 0x3dea27a62c4d22d5ULL}, // 268 F -2d 2
    {16, 0xf8c9af992ce28b55ULL}, // 269 F -2d -2d
    {8, 0x3fce1934ecde81a5ULL}, // 270 I 2 -2
    {8, 0xc96962b84a10f3a5ULL}, // 271 I -2 2
    {8, 0xf8dc85b93328a5e5ULL}, // 272 I -2 -2
    {8, 0xca57260e328527c5ULL}, // 273 I 2 -2c
    {8, 0x69ef96bdf73d4725ULL}, // 274 I -2a 2
    {8, 0x106426d8d8eb8be5ULL}, // 275 I -2b -2b
    {8, 0x0b18eb9f653e7925ULL}, // 276 I 2 -2a
    {8, 0xe2be2c6ee72a67a5ULL}, // 277 I 2 -2b
    {8, 0x99ec32ab993215a5ULL}, // 278 I -2b 2
    {8, 0xbef15ed9b5ec37c5ULL}, // 279 I -2c 2
    {8, 0x42bcf7191f029a05ULL}, // 280 I -2c -2c
    {8, 0x1ea3c11775a7b165ULL}, // 281 I -2a -2a
    {8, 0x366643da624e22a5ULL}, // 282 -P 2 2
    {8, 0xb58dab22112cbc55ULL}, // 283 P 2 2 -1n
    {8, 0x4e8daa03c7ba2ae5ULL}, // 284 -P 2ab 2bc
    {8, 0x6fdeeb49f2845b9dULL}, // 285 -P 2 2c
    {8, 0x23cef488b276004dULL}, // 286 -P 2a 2
    {8, 0x22804147736a65a5ULL}, // 287 -P 2b 2b
    {8, 0x94c2ee491ced0a5dULL}, // 288 P 2 2 -1ab
    {8, 0x303813454ae6c9adULL}, // 289 -P 2ab 2b
    {8, 0x2ac3465e79f3c48dULL}, // 290 P 2 2 -1bc
    {8, 0xba1ab873214d7cfdULL}, // 291 -P 2b 2bc
    {8, 0x8f4097f1582d1d05ULL}, // 292 P 2 2 -1ac
    {8, 0x53f82a5d49c80925ULL}, // 293 -P 2a 2c
    {8, 0x58968bb611e5afa5ULL}, // 294 -P 2a 2a
    {8, 0x9c43909b8de94705ULL}, // 295 -P 2b 2
    {8, 0xc07764601d9ebf45ULL}, // 296 -P 2 2b
    {8, 0x68eae4424d8791a5ULL}, // 297 -P 2c 2c
    {8, 0xebcb3ae8793af40dULL}, // 298 -P 2c 2
    {8, 0x8bf0cdc651355cfdULL}, // 299 -P 2 2a
    {8, 0x77a9eee679411dc5ULL}, // 300 -P 2a 2bc
    {8, 0x1f4e57047fc26145ULL}, // 301 -P 2b 2n
    {8, 0xca78b5c9dd480745ULL}, // 302 -P 2n 2b
    {8, 0x2ce9e2e7217edc45ULL}, // 303 -P 2ab 2c
    {8, 0xe18825c8e34ce86dULL}, // 304 -P 2ab 2n
    {8, 0x9e5301db67d9445dULL}, // 305 -P 2n 2bc
    {8, 0x7216d9f74bae2705ULL}, // 306 -P 2ac 2
    {8, 0xda87bb94cf311845ULL}, // 307 -P 2bc 2bc
    {8, 0xc250e6f66ced3985ULL}, // 308 -P 2ab 2ab
    {8, 0x2bf94ce28d98f305ULL}, // 309 -P 2 2ac
    {8, 0x5bea09c02127d6cdULL}, // 310 -P 2 2bc
    {8, 0x39531e261893f13dULL}, // 311 -P 2ab 2
    {8, 0x3a8d3ba2850e9e4dULL}, // 312 -P 2a 2ac
    {8, 0x1ca9ccb70628ffcdULL}, // 313 -P 2b 2c
    {8, 0x16df79ce0ef95abdULL}, // 314 -P 2a 2b
    {8, 0xe4b322bfb12f453dULL}, // 315 -P 2ac 2c
    {8, 0x3f57688c28789ecdULL}, // 316 -P 2bc 2b
    {8, 0x12651dfacf5371fdULL}, // 317 -P 2b 2ab
    {8, 0xf55ed595a9e9ce3dULL}, // 318 -P 2 2ab
    {8, 0x0c0719e5886a182dULL}, // 319 -P 2bc 2
    {8, 0x4bd22453505bc9c5ULL}, // 320 -P 2ac 2ac
    {8, 0xedd6d7d5a98df50dULL}, // 321 -P 2ab 2ac
    {8, 0xa2d03b7f712ec3ddULL}, // 322 -P 2ac 2bc
    {8, 0xa119784909558545ULL}, // 323 -P 2bc 2ab
    {8, 0x1f1b898f19497aadULL}, // 324 -P 2c 2b
    {8, 0x399de2c325e99bedULL}, // 325 -P 2c 2ac
    {8, 0x1e48b85edad6a37dULL}, // 326 -P 2ac 2a
    {8, 0xa09e0bc937c724bdULL}, // 327 -P 2b 2a
    {8, 0x98e8b6d489d9cd35ULL}, // 328 -P 2a 2ab
    {8, 0xff45572e1b4acb55ULL}, // 329 -P 2bc 2c
    {8, 0xc81b63a6853ca7f5ULL}, // 330 -P 2 2n
    {8, 0x5db0b31a6cfe1d15ULL}, // 331 -P 2n 2
    {8, 0x501dd76413b51645ULL}, // 332 -P 2n 2n
    {8, 0x1e60694ea4ef9555ULL}, // 333 P 2 2ab -1ab
    {8, 0x8a4be203c55db7f5ULL}, // 334 -P 2ab 2a
    {8, 0xc978df14c8e7fb15ULL}, // 335 P 2bc 2 -1bc
    {8, 0x442d48a9016dde95ULL}, // 336 -P 2c 2bc
    {8, 0x30520cab090c3d05ULL}, // 337 P 2ac 2ac -1ac
    {8, 0xdccf154cad0a6185ULL}, // 338 -P 2c 2a
    {8, 0xbec4f8313768b03dULL}, // 339 -P 2n 2ab
    {8, 0xdc617941d20a47bdULL}, // 340 -P 2n 2c
    {8, 0xa31a0ba40b8433adULL}, // 341 -P 2a 2n
    {8, 0xecae7bf68a065f6dULL}, // 342 -P 2bc 2n
    {8, 0x4e7c37e6ce670f35ULL}, // 343 -P 2ac 2b
    {8, 0xc76b4f6241fb4855ULL}, // 344 -P 2b 2ac
    {8, 0x6f639d8ccd87ef4dULL}, // 345 -P 2ac 2ab
    {8, 0xbc144f2a76b75a3dULL}, // 346 -P 2bc 2ac
    {8, 0x52053503eb803725ULL}, // 347 -P 2ac 2n
    {8, 0x100ac6dc456a0405ULL}, // 348 -P 2bc 2a
    {8, 0x411c95c42b9ddfe5ULL}, // 349 P 2ac 2ab -1ab
    {8, 0x934711daec2426c5ULL}, // 350 -P 2c 2ab
    {8, 0x4291233e4851a0a5ULL}, // 351 P 2c 2n -1c
    {8, 0x50717a71fc638ce5ULL}, // 352 -P 2n 2ac
    {8, 0x6daa130344b7646dULL}, // 353 -P 2n 2a
    {8, 0xe238db22fc6deaadULL}, // 354 P 2bc 2a -1a
    {8, 0xf4b84708c7bc5f1dULL}, // 355 -P 2c 2n
    {16, 0xcc45f385f15a1375ULL}, // 356 -C 2c 2
    {16, 0xd8cb1c17d9cfd115ULL}, // 357 -C 2c 2c
    {16, 0xc31c37fde0f0b9b5ULL}, // 358 -A 2a 2a
    {16, 0x1b5b7a58cb34d415ULL}, // 359 -A 2 2a
    {16, 0xe4d4e2fc3911db25ULL}, // 360 -B 2 2b
    {16, 0x8fdd22c423be5b25ULL}, // 361 -B 2b 2
    {16, 0xceb1b9e575c43da5ULL}, // 362 B 2ab 2c -1ac
    {16, 0x3550fae0151a7675ULL}, // 363 -C 2bc 2
    {16, 0xa093874b511623f5ULL}, // 364 -C 2bc 2bc
    {16, 0xe184f4842fe39445ULL}, // 365 C 2bc 2n -1ab
    {16, 0x40aa2cd3782ea2a5ULL}, // 366 -A 2ac 2ac
    {16, 0x0009245c9a14c7a5ULL}, // 367 -A 2 2ac
    {16, 0x6f668a088ac56135ULL}, // 368 -B 2 2bc
    {16, 0x62d98a28590864d5ULL}, // 369 -B 2bc 2
    {16, 0x59614859e5570be5ULL}, // 370 -C 2 2
    {16, 0x6b6897b41d697365ULL}, // 371 -A 2 2
    {16, 0xe6c1028ecd9b57a5ULL}, // 372 -B 2 2
    {16, 0x38cb6912ea20a155ULL}, // 373 -C 2 2c
    {16, 0x2e9334a26947a4b5ULL}, // 374 -A 2a 2
    {16, 0x26cbae48999d2d25ULL}, // 375 -B 2b 2b
    {16, 0x27a09f8c0bfef525ULL}, // 376 -C 2b 2
    {16, 0x4dba05bea3c8df25ULL}, // 377 -C 2b 2b
    {16, 0x48d311f3ee4bb2f5ULL}, // 378 -A 2c 2c
    {16, 0xc4e9c37c165dc555ULL}, // 379 -A 2 2c
    {16, 0x526d0179834bf795ULL}, // 380 -B 2 2c
    {16, 0xbb24b5d13625d915ULL}, // 381 -B 2c 2
    {16, 0xbe4c98b0f8f138c5ULL}, // 382 C 2 2 -1bc
    {16, 0xfa0b9da39fd0ce65ULL}, // 383 -C 2b 2bc
    {16, 0xbe4c98b0f8f138c5ULL}, // 384 C 2 2 -1bc
    {16, 0xa0afa41949573525ULL}, // 385 -C 2b 2c
    {16, 0x2946aaf6e6b94025ULL}, // 386 A 2 2 -1ac
    {16, 0x3fba406d77bd8715ULL}, // 387 -A 2a 2c
    {16, 0x2946aaf6e6b94025ULL}, // 388 A 2 2 -1ac
    {16, 0x955d0cb4ba6e7cd5ULL}, // 389 -A 2ac 2c
    {16, 0x240baaa7161828c5ULL}, // 390 B 2 2 -1bc
    {16, 0xf97596d191135c65ULL}, // 391 -B 2bc 2b
    {16, 0x240baaa7161828c5ULL}, // 392 B 2 2 -1bc
    {16, 0x9c2e7368f0a8b165ULL}, // 393 -B 2b 2bc
    {32, 0x863320bb298da5a5ULL}, // 394 -F 2 2
    {32, 0x583eecf1335aefc5ULL}, // 395 F 2 2 -1d
    {32, 0x839d4c8c575d67b5ULL}, // 396 -F 2uv 2vw
    {16, 0x77a02f92e0e84ca5ULL}, // 397 -I 2 2
    {16, 0xb1b5f5c5bada0c35ULL}, // 398 -I 2 2c
    {16, 0x39cf01fc1556ba85ULL}, // 399 -I 2a 2
    {16, 0x3ceed17dac164ca5ULL}, // 400 I 2 2 -1b
    {16, 0x4d1cee18514bbea5ULL}, // 401 -I 2b 2b
    {16, 0xd8bb5416b5b103c5ULL}, // 402 -I 2b 2c
    {16, 0x5da9612278cef195ULL}, // 403 -I 2a 2b
    {16, 0xaa09e8f1031758a5ULL}, // 404 -I 2b 2
    {16, 0xa96ec25bd17c2dc5ULL}, // 405 -I 2a 2a
    {16, 0x852c87815378f685ULL}, // 406 -I 2c 2c
    {16, 0x71c5594a9a3edca5ULL}, // 407 -I 2 2b
    {16, 0x206d58106e921695ULL}, // 408 -I 2 2a
    {16, 0x7b3126f5f1558925ULL}, // 409 -I 2c 2
    {4, 0xb89d32c2fbdcb399ULL}, // 410 P 4
    {4, 0xe4ab9ad74e93ee4dULL}, // 411 P 4w
    {4, 0x51b4ab39c6332759ULL}, // 412 P 4c
    {4, 0x6cc7cef4c6eaa405ULL}, // 413 P 4cw
    {8, 0x71369f95c2f84655ULL}, // 414 I 4
    {8, 0xa04cae68242d2af5ULL}, // 415 I 4bw
    {4, 0x465a2cd729e3c0a9ULL}, // 416 P -4
    {8, 0xb3c11a79de61ecf5ULL}, // 417 I -4
    {8, 0xf3ac32e78d593755ULL}, // 418 -P 4
    {8, 0x4c614f464a69256dULL}, // 419 -P 4c
    {8, 0x3b2bc6c219aa5fcdULL}, // 420 P 4ab -1ab
    {8, 0x0b084704a4a6ab65ULL}, // 421 -P 4a
    {8, 0xd0755e7ae6e3e64dULL}, // 422 P 4n -1n
    {8, 0x0cb5c9fc9c4e6315ULL}, // 423 -P 4bc
    {16, 0xcfb8b317e07864b5ULL}, // 424 -I 4
    {16, 0x077e2ff099431b65ULL}, // 425 I 4bw -1bw
    {16, 0x39dc7bc07022dd2dULL}, // 426 -I 4ad
    {8, 0x887202fa3334d6f1ULL}, // 427 P 4 2
    {8, 0x36405354a2af1e09ULL}, // 428 P 4ab 2ab
    {16, 0xc7a2b35378d185adULL}, // 429 C 4b 2
    {8, 0xe1b76b06b18ab279ULL}, // 430 P 4w 2c
    {8, 0x96825049e81316f9ULL}, // 431 P 4abw 2nw
    {8, 0xa74fb49833384e29ULL}, // 432 P 4c 2
    {8, 0xa2e63550475e5b19ULL}, // 433 P 4n 2n
    {8, 0x44cef1b13aa0eea1ULL}, // 434 P 4cw 2c
    {8, 0x11bc0b8e7fdd2499ULL}, // 435 P 4nw 2abw
    {16, 0x19c75bf68f10fe85ULL}, // 436 I 4 2
    {16, 0x4325ccecd4baf875ULL}, // 437 I 4bw 2bw
    {8, 0xc72e65926dc3b121ULL}, // 438 P 4 -2
    {8, 0xee14d0c6fce79df9ULL}, // 439 P 4 -2ab
    {8, 0x6f51d225bca24c71ULL}, // 440 P 4c -2c
    {8, 0x0531665a20e53d49ULL}, // 441 P 4n -2n
    {8, 0x300e221a858ef839ULL}, // 442 P 4 -2c
    {8, 0xda3ec4393f6f86c1ULL}, // 443 P 4 -2n
    {8, 0xf3e27792acb42c59ULL}, // 444 P 4c -2
    {8, 0x4b1cf5aa38ed6c81ULL}, // 445 P 4c -2ab
    {16, 0x6f22aa3d742d17a5ULL}, // 446 I 4 -2
    {16, 0x52bafcd44d834fa5ULL}, // 447 I 4 -2c
    {16, 0xbbf186522f087d25ULL}, // 448 I 4bw -2
    {16, 0xa225fa5bbb45a5f5ULL}, // 449 I 4bw -2c
    {8, 0x569e84a9fdba6619ULL}, // 450 P -4 2
    {8, 0xb23735419a1adb49ULL}, // 451 P -4 2c
    {8, 0xb1c8ef847d54d4f9ULL}, // 452 P -4 2ab
    {8, 0x2838ac805243fdc9ULL}, // 453 P -4 2n
    {8, 0xf2cb0cf9b1b55c49ULL}, // 454 P -4 -2
    {8, 0x293b2fcfc2512179ULL}, // 455 P -4 -2c
    {8, 0x0588f9ae9507e329ULL}, // 456 P -4 -2ab
    {16, 0x8539f3ad27fcbaedULL}, // 457 C -4 2b
    {8, 0x565cdf1bd71e7df9ULL}, // 458 P -4 -2n
    {16, 0xaeb82c53ebf87d25ULL}, // 459 I -4 -2
    {16, 0xa8cf3d87ac16cbc5ULL}, // 460 I -4 -2c
    {16, 0x30b903ee6bd4ce45ULL}, // 461 I -4 2
    {16, 0xc3c64bbebb9c9565ULL}, // 462 I -4 2bw
    {32, 0xfad4467d65d27c15ULL}, // 463 F -4 -2cd
    {16, 0x834c50d82661f0a5ULL}, // 464 -P 4 2
    {16, 0x30e6c70b9758e9d5ULL}, // 465 -P 4 2c
    {16, 0x57b062359f2c7a95ULL}, // 466 P 4 2 -1ab
    {16, 0x214bd8186170a4d5ULL}, // 467 -P 4a 2b
    {16, 0xba4710cb63fd3b1dULL}, // 468 P 4 2 -1n
    {16, 0x105922b75ac2aab5ULL}, // 469 -P 4a 2bc
    {16, 0x2270177c2340ac75ULL}, // 470 -P 4 2ab
    {16, 0x300d89ad3778eee5ULL}, // 471 -P 4 2n
    {16, 0xf73f3e79c1db6095ULL}, // 472 P 4ab 2ab -1ab
    {16, 0x30e2bc8b91c517e5ULL}, // 473 -P 4a 2a
    {16, 0xd79835caf4903c45ULL}, // 474 P 4ab 2n -1ab
    {16, 0x5367cd0918f657c5ULL}, // 475 -P 4a 2ac
    {16, 0x23025be8dca8ff55ULL}, // 476 -P 4c 2
    {16, 0x53b2edd6850b0055ULL}, // 477 -P 4c 2c
    {16, 0x7b77ee3c9b2a751dULL}, // 478 P 4n 2c -1n
    {16, 0x7dbfc4b9c1ef74b5ULL}, // 479 -P 4ac 2b
    {16, 0xa3fef13f7d6ca96dULL}, // 480 P 4n 2 -1n
    {16, 0x94ef03846d7b0405ULL}, // 481 -P 4ac 2bc
    {16, 0x8295d1fb69a48205ULL}, // 482 -P 4c 2ab
    {16, 0x28aec93b1f0a4665ULL}, // 483 -P 4n 2n
    {16, 0x5b298ca251c20fedULL}, // 484 P 4n 2n -1n
    {16, 0xe4fa1afeec47a305ULL}, // 485 -P 4ac 2a
    {16, 0x65acb08d8c802a7dULL}, // 486 P 4n 2ab -1n
    {16, 0x4fb378c2834d7695ULL}, // 487 -P 4ac 2ac
    {32, 0xb700ddaa50455435ULL}, // 488 -I 4 2
    {64, 0xb3250881f0d151a5ULL}, // 489 -F 4 2
    {32, 0xe3bf6b09cef8dfb5ULL}, // 490 -I 4 2c
    {32, 0xb7c36697255215f5ULL}, // 491 I 4bw 2bw -1bw
    {32, 0x7dfed0eddfca33e5ULL}, // 492 -I 4bd 2
    {32, 0x1fd16e24543f3f95ULL}, // 493 I 4bw 2aw -1bw
    {32, 0x1b439311d7e02b35ULL}, // 494 -I 4bd 2c
    {3, 0x3c4c7483907821e0ULL}, // 495 P 3
    {3, 0xf57167587cf328f8ULL}, // 496 P 31
    {3, 0x598eb03271b9ac48ULL}, // 497 P 32
    {9, 0xba75b63b357a75f0ULL}, // 498 R 3
    {3, 0x3d67f4ec51229ef4ULL}, // 499 P 3*
    {6, 0xb645765239ae9b93ULL}, // 500 -P 3
    {18, 0xf72f3866e8c85213ULL}, // 501 -R 3
    {6, 0xa4a32af7cd231e2bULL}, // 502 -P 3*
    {6, 0xa2f89ba9fcc1fb37ULL}, // 503 P 3 2
    {6, 0x6540da66da9181c7ULL}, // 504 P 3 2"
    {6, 0x9458e4017d8ae237ULL}, // 505 P 31 2c (0 0 1)
    {6, 0x171790faab0fc5f7ULL}, // 506 P 31 2"
    {6, 0xb2715cdc97325037ULL}, // 507 P 32 2c (0 0 -1)
    {6, 0xcd120e3460e84e17ULL}, // 508 P 32 2"
    {18, 0xbe2615478944c85fULL}, // 509 R 3 2"
    {6, 0x6117ecdae368296bULL}, // 510 P 3* 2
    {6, 0x8c64da7f1c0ec4d9ULL}, // 511 P 3 -2"
    {6, 0x36613688fa4dbb21ULL}, // 512 P 3 -2
    {6, 0x5ce7190215eef17dULL}, // 513 P 3 -2"c
    {6, 0xa11555f143ded085ULL}, // 514 P 3 -2c
    {18, 0xa1ca420ac544db39ULL}, // 515 R 3 -2"
    {6, 0x51265d5b80845af5ULL}, // 516 P 3* -2
    {18, 0x2c5a5a3e8e06befdULL}, // 517 R 3 -2"c
    {6, 0x6f58d25c2c0ae7d9ULL}, // 518 P 3* -2n
    {12, 0x81d637df75a0b095ULL}, // 519 -P 3 2
    {12, 0x950792d93f8b2ccdULL}, // 520 -P 3 2c
    {12, 0xc3a1c93359b0b875ULL}, // 521 -P 3 2"
    {12, 0x5a7faac3d311f705ULL}, // 522 -P 3 2"c
    {36, 0x1551e0839d4c1c95ULL}, // 523 -R 3 2"
    {12, 0x8dd50f16c67c86e5ULL}, // 524 -P 3* 2
    {36, 0xf5b7dbb06753d97dULL}, // 525 -R 3 2"c
    {12, 0x06f5e753154144b5ULL}, // 526 -P 3* 2n
    {6, 0xf01a97ecd491bd6dULL}, // 527 P 6
    {6, 0x081b8f4fe0810179ULL}, // 528 P 61
    {6, 0x14243ba4d13afcf9ULL}, // 529 P 65
    {6, 0xa57ded6847efc38dULL}, // 530 P 62
    {6, 0x29e557f412ffb51dULL}, // 531 P 64
    {6, 0x1c8308ce8fc6d771ULL}, // 532 P 6c
    {6, 0x76869d50f01f7d6bULL}, // 533 P -6
    {12, 0xcce85077b3570e8dULL}, // 534 -P 6
    {12, 0x45321392f3f2cd15ULL}, // 535 -P 6c
    {12, 0x1dbf0b373c614495ULL}, // 536 P 6 2
    {12, 0x2dcf9635491ee51dULL}, // 537 P 61 2 (0 0 -1)
    {12, 0x81ce4a6effecea6dULL}, // 538 P 65 2 (0 0 1)
    {12, 0x8240cb3df06f8235ULL}, // 539 P 62 2c (0 0 1)
    {12, 0x785f0902b1856a65ULL}, // 540 P 64 2c (0 0 -1)
    {12, 0x599705c5440847adULL}, // 541 P 6c 2c
    {12, 0x4d03aa42baf9b475ULL}, // 542 P 6 -2
    {12, 0xa06b0a2110ae6f4dULL}, // 543 P 6 -2c
    {12, 0x93fb5312b4b7a78dULL}, // 544 P 6c -2
    {12, 0xd9b6eeb42cadbe95ULL}, // 545 P 6c -2c
    {12, 0x43355c263651af95ULL}, // 546 P -6 2
    {12, 0xe20d7047b2975155ULL}, // 547 P -6c 2
    {12, 0x95a0d357d2dc58d5ULL}, // 548 P -6 -2
    {12, 0x3e2be3939847c1fdULL}, // 549 P -6c -2c
    {24, 0x530eb09c68e88c1dULL}, // 550 -P 6 2
    {24, 0xe49728741d2c7b85ULL}, // 551 -P 6 2c
    {24, 0xcf74d9319a6e3255ULL}, // 552 -P 6c 2
    {24, 0x9da158fa3ef5077dULL}, // 553 -P 6c 2c
    {12, 0x2fbe8e6d3527bfb5ULL}, // 554 P 2 2 3
    {48, 0x75d950d3eddf8d65ULL}, // 555 F 2 2 3
    {24, 0xe8263bc61a769fa5ULL}, // 556 I 2 2 3
    {12, 0x99814416b4ab65b5ULL}, // 557 P 2ac 2ab 3
    {24, 0x3f597d9055dc802dULL}, // 558 I 2b 2c 3
    {24, 0x7ee520d2c4345d25ULL}, // 559 -P 2 2 3
    {24, 0x7ee520d2c4345d25ULL}, // 560 -P 2 2 3
    {24, 0x4fd29b8c9be1aa3dULL}, // 561 P 2 2 3 -1n
    {24, 0x0cd89e4a82ce60c5ULL}, // 562 -P 2ab 2bc 3
    {24, 0x0cd89e4a82ce60c5ULL}, // 563 -P 2ab 2bc 3
    {96, 0xe3d8b0896e55db25ULL}, // 564 -F 2 2 3
    {96, 0xe3d8b0896e55db25ULL}, // 565 -F 2 2 3
    {96, 0x9d014b6358e29d45ULL}, // 566 F 2 2 3 -1d
    {96, 0xe2e08ac72bc608e5ULL}, // 567 -F 2uv 2vw 3
    {96, 0xe2e08ac72bc608e5ULL}, // 568 -F 2uv 2vw 3
    {48, 0x1a4de7af9e381615ULL}, // 569 -I 2 2 3
    {48, 0x1a4de7af9e381615ULL}, // 570 -I 2 2 3
    {24, 0x83e097b4c1ec669dULL}, // 571 -P 2ac 2ab 3
    {24, 0x83e097b4c1ec669dULL}, // 572 -P 2ac 2ab 3
    {48, 0x6e532e26394b4c45ULL}, // 573 -I 2b 2c 3
    {48, 0x6e532e26394b4c45ULL}, // 574 -I 2b 2c 3
    {24, 0x905122c81f8f1095ULL}, // 575 P 4 2 3
    {24, 0xb068a98b7de464edULL}, // 576 P 4n 2 3
    {96, 0x7855df29e73231e5ULL}, // 577 F 4 2 3
    {96, 0x974ea4dafc91f7e5ULL}, // 578 F 4d 2 3
    {48, 0xb78181e860d7b6a5ULL}, // 579 I 4 2 3
    {24, 0xc8779fca27ead5fdULL}, // 580 P 4acd 2ab 3
    {24, 0x3fa393775108e5d5ULL}, // 581 P 4bd 2ab 3
    {48, 0x399fec6ae456389dULL}, // 582 I 4bd 2c 3
    {24, 0xec3e323462ecb445ULL}, // 583 P -4 2 3
    {96, 0xe7f4e719b7b78a65ULL}, // 584 F -4 2 3
    {48, 0x6ea78c24d8ec7665ULL}, // 585 I -4 2 3
    {24, 0x5124263c7992a13dULL}, // 586 P -4n 2 3
    {96, 0x1c02c88c630a6c65ULL}, // 587 F -4c 2 3
    {48, 0xe33df90d00c3704dULL}, // 588 I -4bd 2c 3
    {48, 0x71cd868aeb2ce725ULL}, // 589 -P 4 2 3
    {48, 0x71cd868aeb2ce725ULL}, // 590 -P 4 2 3
    {48, 0x4a5be86990ac1ac5ULL}, // 591 P 4 2 3 -1n
    {48, 0x87aabf98c24c3c75ULL}, // 592 -P 4a 2bc 3
    {48, 0x87aabf98c24c3c75ULL}, // 593 -P 4a 2bc 3
    {48, 0xc304d76a08dcb085ULL}, // 594 -P 4n 2 3
    {48, 0xc304d76a08dcb085ULL}, // 595 -P 4n 2 3
    {48, 0x21b91e127d5c18f5ULL}, // 596 P 4n 2 3 -1n
    {48, 0xd6295b0b33e7e685ULL}, // 597 -P 4bc 2bc 3
    {48, 0xd6295b0b33e7e685ULL}, // 598 -P 4bc 2bc 3
    {192, 0xb9f4b519b6571025ULL}, // 599 -F 4 2 3
    {192, 0xb9f4b519b6571025ULL}, // 600 -F 4 2 3
    {192, 0x8104d1cb6503ef05ULL}, // 601 -F 4c 2 3
    {192, 0x8104d1cb6503ef05ULL}, // 602 -F 4c 2 3
    {192, 0x60d70b2b1be8d4e5ULL}, // 603 F 4d 2 3 -1d
    {192, 0x1cae61c02be97d25ULL}, // 604 -F 4vw 2vw 3
    {192, 0x1cae61c02be97d25ULL}, // 605 -F 4vw 2vw 3
    {192, 0x3d774d9a936bffc5ULL}, // 606 F 4d 2 3 -1cd
    {192, 0x53d6add311407845ULL}, // 607 -F 4cvw 2vw 3
    {192, 0x53d6add311407845ULL}, // 608 -F 4cvw 2vw 3
    {96, 0xdbd1078f667145c5ULL}, // 609 -I 4 2 3
    {96, 0xdbd1078f667145c5ULL}, // 610 -I 4 2 3
    {96, 0x0874c16b4d44e1a5ULL}, // 611 -I 4bd 2c 3
    {96, 0x0874c16b4d44e1a5ULL}, // 612 -I 4bd 2c 3
}};

// Multiplicities of the Wyckoff rows, by letter.
inline constexpr std::array<std::string_view, 273> Wyckoff_Multiplicities{{
    "", // P 1
    "1 1 1 1 1 1 1 1", // P -1
    "1 1 1 1", // P 2
    "", // P 21
    "2 2", // C 2
    "2 2", // A 2
    "2 2", // I 2
    "1 1", // P M
    "", // P C
    "2", // C M
    "2", // A M
    "2", // I M
    "", // C C
    "1 1 1 1 1 1 1 1 2 2 2 2 2 2", // P 2/M
    "2 2 2 2 2", // P 21/M
    "2 2 2 2 4 4 4 4 4", // C 2/M
    "2 2 2 2 4 4 4 4 4", // A 2/M
    "2 2 2 2 4 4 4 4 4", // I 2/M
    "2 2 2 2 2 2", // P 2/C
    "2 2 2 2 2 2", // P 2/N
    "2 2 2 2 2 2", // P 2/A
    "2 2 2 2", // P 21/C
    "2 2 2 2", // P 21/N
    "2 2 2 2", // P 21/A
    "4 4 4 4 4", // C 2/C
    "4 4 4 4 4", // A 2/N
    "4 4 4 4 4", // I 2/A
    "1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 2 2", // P 2 2 2
    "2 2 2 2", // P 2 2 21
    "2 2", // P 21 21 2
    "", // P 21 21 21
    "4 4", // C 2 2 21
    "2 2 2 2 4 4 4 4 4 4 4", // C 2 2 2
    "4 4 4 4 8 8 8 8 8 8", // F 2 2 2
    "2 2 2 2 4 4 4 4 4 4", // I 2 2 2
    "4 4 4", // I 21 21 21
    "1 1 1 1 2 2 2 2", // P M M 2
    "2 2", // P M C 21
    "2 2 2 2", // P C C 2
    "2 2 2", // P M A 2
    "", // P C A 21
    "2 2", // P N C 2
    "2", // P M N 21
    "2 2", // P B A 2
    "", // P N A 21
    "2 2", // P N N 2
    "2 2 4 4 4", // C M M 2
    "4", // C M C 21
    "4 4 4", // C C C 2
    "2 2 4 4 4", // A M M 2
    "4 4 4", // A B M 2
    "4 4", // A M A 2
    "4", // A B A 2
    "4 8 8 8", // F M M 2
    "8", // F D D 2
    "2 2 4 4", // I M M 2
    "4 4", // I B A 2
    "4 4", // I M A 2
    "1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 2 2 4 4 4 4 4 4", // P M M M
    "2 2 2 2 4 4 4 4 4 4 4 4", // P N N N:1
    "2 2 2 2 4 4 4 4 4 4 4 4", // P N N N
    "2 2 2 2 2 2 2 2 4 4 4 4 4 4 4 4 4", // P C C M
    "2 2 2 2 4 4 4 4 4 4 4 4", // P B A N:1
    "2 2 2 2 4 4 4 4 4 4 4 4", // P B A N
    "2 2 2 2 2 2 4 4 4 4 4", // P M M A
    "4 4 4 4", // P N N A
    "2 2 2 2 4 4 4 4", // P M N A
    "4 4 4 4 4", // P C C A
    "2 2 2 2 4 4 4 4", // P B A M
    "4 4 4 4", // P C C N
    "4 4 4 4", // P B C M
    "2 2 2 2 4 4 4", // P N N M
    "2 2 4 4 4 4", // P M M N:1
    "2 2 4 4 4 4", // P M M N
    "4 4 4", // P B C N
    "4 4", // P B C A
    "4 4 4", // P N M A
    "4 4 4 8 8 8 8", // C M C M
    "4 4 8 8 8 8", // C M C A
    "2 2 2 2 4 4 4 4 4 4 4 4 8 8 8 8 8", // C M M M
    "4 4 4 4 4 4 8 8 8 8 8 8", // C C C M
    "4 4 4 4 4 4 4 8 8 8 8 8 8 8", // C M M A
    "4 4 8 8 8 8 8 8", // C C C A:1
    "4 4 8 8 8 8 8 8", // C C C A
    "4 4 8 8 8 8 8 8 8 16 16 16 16 16 16", // F M M M
    "8 8 16 16 16 16 16", // F D D D:1
    "8 8 16 16 16 16 16", // F D D D
    "2 2 2 2 4 4 4 4 4 4 8 8 8 8", // I M M M
    "4 4 4 4 8 8 8 8 8 8", // I B A M
    "8 8 8 8 8", // I B C A
    "4 4 4 4 4 8 8 8 8", // I M M A
    "1 1 2", // P 4
    "", // P 41
    "2 2 2", // P 42
    "", // P 43
    "2 4", // I 4
    "4", // I 41
    "1 1 1 1 2 2 2", // P -4
    "2 2 2 2 4 4", // I -4
    "1 1 1 1 2 2 2 2 4 4 4", // P 4/M
    "2 2 2 2 2 2 4 4 4 4", // P 42/M
    "2 2 2 4 4 4", // P 4/N:1
    "2 2 2 4 4 4", // P 4/N
    "2 2 4 4 4 4", // P 42/N:1
    "2 2 4 4 4 4", // P 42/N
    "2 2 4 4 4 8 8 8", // I 4/M
    "4 4 8 8 8", // I 41/A:1
    "4 4 8 8 8", // I 41/A
    "1 1 1 1 2 2 2 2 4 4 4 4 4 4 4", // P 4 2 2
    "2 2 2 4 4 4", // P 4 21 2
    "4 4 4", // P 41 2 2
    "4", // P 41 21 2
    "2 2 2 2 2 2 4 4 4 4 4 4 4 4 4", // P 42 2 2
    "2 2 4 4 4 4", // P 42 21 2
    "4 4 4", // P 43 2 2
    "4", // P 43 21 2
    "2 2 4 4 4 8 8 8 8 8", // I 4 2 2
    "4 4 8 8 8 8", // I 41 2 2
    "1 1 2 4 4 4", // P 4 M M
    "2 2 4", // P 4 B M
    "2 2 4 4", // P 42 C M
    "2 4 4", // P 42 N M
    "2 2 4", // P 4 C C
    "2 4", // P 4 N C
    "2 2 2 4 4", // P 42 M C
    "4 4", // P 42 B C
    "2 4 8 8", // I 4 M M
    "4 4 8", // I 4 C M
    "4 8", // I 41 M D
    "8", // I 41 C D
    "1 1 1 1 2 2 2 2 4 4 4 4 4 4", // P -4 2 M
    "2 2 2 2 2 2 4 4 4 4 4 4 4", // P -4 2 C
    "2 2 2 4 4", // P -4 21 M
    "2 2 4 4", // P -4 21 C
    "1 1 1 1 2 2 2 4 4 4 4", // P -4 M 2
    "2 2 2 2 4 4 4 4 4", // P -4 C 2
    "2 2 2 2 4 4 4 4", // P -4 B 2
    "2 2 2 2 4 4 4 4", // P -4 N 2
    "2 2 2 2 4 4 8 8 8", // I -4 M 2
    "4 4 4 4 8 8 8 8", // I -4 C 2
    "2 2 4 4 4 8 8 8 8", // I -4 2 M
    "4 4 8 8", // I -4 2 D
    "1 1 1 1 2 2 2 2 4 4 4 4 4 4 4 8 8 8 8 8", // P 4/M M M
    "2 2 2 2 4 4 4 4 8 8 8 8 8", // P 4/M C C
    "2 2 2 2 4 4 4 4 8 8 8 8 8", // P 4/N B M:1
    "2 2 2 2 4 4 4 4 8 8 8 8 8", // P 4/N B M
    "2 2 4 4 4 8 8 8 8 8", // P 4/N N C:1
    "2 2 4 4 4 8 8 8 8 8", // P 4/N N C
    "2 2 2 2 4 4 4 4 8 8 8", // P 4/M B M
    "2 2 4 4 4 8 8 8", // P 4/M N C
    "2 2 2 4 4 4 8 8 8 8", // P 4/N M M:1
    "2 2 2 4 4 4 8 8 8 8", // P 4/N M M
    "4 4 4 8 8 8", // P 4/N C C:1
    "4 4 4 8 8 8", // P 4/N C C
    "2 2 2 2 2 2 4 4 4 4 4 4 4 8 8 8 8", // P 42/M M C
    "2 2 2 2 4 4 4 4 4 4 8 8 8 8 8", // P 42/M C M
    "4 4 4 4 8 8 8 8 8 8", // P 42/N B C:1
    "4 4 4 4 8 8 8 8 8 8", // P 42/N B C
    "2 2 4 4 4 4 4 8 8 8 8 8 8", // P 42/N N M:1
    "2 2 4 4 4 4 4 8 8 8 8 8 8", // P 42/N N M
    "4 4 4 4 8 8 8 8", // P 42/M B C
    "2 2 4 4 4 4 4 8 8 8", // P 42/M N M
    "2 2 4 4 8 8 8", // P 42/N M C:1
    "2 2 4 4 8 8 8", // P 42/N M C
    "4 4 4 4 4 8 8 8 8", // P 42/N C M:1
    "4 4 4 4 4 8 8 8 8", // P 42/N C M
    "2 2 4 4 4 8 8 8 8 8 16 16 16 16", // I 4/M M M
    "4 4 4 4 8 8 8 8 16 16 16 16", // I 4/M C M
    "4 4 8 8 8 16 16 16", // I 41/A M D:1
    "4 4 8 8 8 16 16 16", // I 41/A M D
    "8 8 16 16 16 16", // I 41/A C D:1
    "8 8 16 16 16 16", // I 41/A C D
    "1 1 1", // P 3
    "", // P 31
    "", // P 32
    "3", // R 3
    "1", // R 3:R
    "1 1 2 2 3 3", // P -3
    "3 3 6 9 9", // R -3
    "1 1 2 3 3", // R -3:R
    "1 1 1 1 1 1 2 2 2 3 3", // P 3 1 2
    "1 1 2 2 3 3", // P 3 2 1
    "3 3", // P 31 1 2
    "3 3", // P 31 2 1
    "3 3", // P 32 1 2
    "3 3", // P 32 2 1
    "3 3 6 9 9", // R 3 2
    "1 1 2 3 3", // R 3 2:R
    "1 1 1 3", // P 3 M 1
    "1 2 3", // P 3 1 M
    "2 2 2", // P 3 C 1
    "2 2", // P 3 1 C
    "3 9", // R 3 M
    "1 3", // R 3 M:R
    "6", // R 3 C
    "2", // R 3 C:R
    "1 1 2 2 2 3 3 4 6 6 6", // P -3 1 M
    "2 2 2 2 4 4 6 6", // P -3 1 C
    "1 1 2 2 3 3 6 6 6", // P -3 M 1
    "2 2 4 4 6 6", // P -3 C 1
    "3 3 6 9 9 18 18 18", // R -3 M
    "1 1 2 3 3 6 6 6", // R -3 M:R
    "6 6 12 18 18", // R -3 C
    "2 2 4 6 6", // R -3 C:R
    "1 2 3", // P 6
    "", // P 61
    "", // P 65
    "3 3", // P 62
    "3 3", // P 64
    "2 2", // P 63
    "1 1 1 1 1 1 2 2 2 3 3", // P -6
    "1 1 2 2 2 3 3 4 6 6 6", // P 6/M
    "2 2 2 2 4 4 6 6", // P 63/M
    "1 1 2 2 2 3 3 4 6 6 6 6 6", // P 6 2 2
    "6 6", // P 61 2 2
    "6 6", // P 65 2 2
    "3 3 3 3 6 6 6 6 6 6", // P 62 2 2
    "3 3 3 3 6 6 6 6 6 6", // P 64 2 2
    "2 2 2 2 4 4 6 6", // P 63 2 2
    "1 2 3 6 6", // P 6 M M
    "2 4 6", // P 6 C C
    "2 4 6", // P 63 C M
    "2 2 6", // P 63 M C
    "1 1 1 1 1 1 2 2 2 3 3 6 6 6", // P -6 M 2
    "2 2 2 2 2 2 4 4 4 6 6", // P -6 C 2
    "1 1 2 2 2 3 3 4 6 6 6", // P -6 2 M
    "2 2 2 2 4 4 6 6", // P -6 2 C
    "1 1 2 2 2 3 3 4 6 6 6 6 6 12 12 12 12", // P 6/M M M
    "2 2 4 4 4 6 6 8 12 12 12 12", // P 6/M C C
    "2 2 4 4 4 6 6 8 12 12 12", // P 63/M C M
    "2 2 2 2 4 4 6 6 12 12 12", // P 63/M M C
    "1 1 3 3 4 6 6 6 6", // P 2 3
    "4 4 4 4 16 24 24", // F 2 3
    "2 6 8 12 12", // I 2 3
    "4", // P 21 3
    "8 12", // I 21 3
    "1 1 3 3 6 6 6 6 8 12 12", // P M -3
    "2 4 4 6 8 12 12", // P N -3:1
    "2 4 4 6 8 12 12", // P N -3
    "4 4 8 24 24 32 48 48", // F M -3
    "8 8 16 16 32 48", // F D -3:1
    "8 8 16 16 32 48", // F D -3
    "2 6 8 12 12 16 24", // I M -3
    "4 4 8", // P A -3
    "8 8 16 24", // I A -3
    "1 1 3 3 6 6 8 12 12 12", // P 4 3 2
    "2 4 4 6 6 6 8 12 12 12 12 12", // P 42 3 2
    "4 4 8 24 24 32 48 48 48", // F 4 3 2
    "8 8 16 16 32 48 48", // F 41 3 2
    "2 6 8 12 12 16 24 24 24", // I 4 3 2
    "4 4 8 12", // P 43 3 2
    "4 4 8 12", // P 41 3 2
    "8 8 12 12 16 24 24 24", // I 41 3 2
    "1 1 3 3 4 6 6 12 12", // P -4 3 M
    "4 4 4 4 16 24 24 48", // F -4 3 M
    "2 6 8 12 12 24 24", // I -4 3 M
    "2 6 6 6 8 12 12 12", // P -4 3 N
    "8 8 24 24 32 48 48", // F -4 3 C
    "12 12 16 24", // I -4 3 D
    "1 1 3 3 6 6 8 12 12 12 24 24 24", // P M -3 M
    "2 6 8 12 12 16 24 24", // P N -3 N:1
    "2 6 8 12 12 16 24 24", // P N -3 N
    "2 6 6 6 8 12 12 12 16 24 24", // P M -3 N
    "2 4 4 6 8 12 12 24 24 24 24", // P N -3 M:1
    "2 4 4 6 8 12 12 24 24 24 24", // P N -3 M
    "4 4 8 24 24 32 48 48 48 96 96", // F M -3 M
    "8 8 24 24 48 48 64 96 96", // F M -3 C
    "8 8 16 16 32 48 96 96", // F D -3 M:1
    "8 8 16 16 32 48 96 96", // F D -3 M
    "16 32 32 48 64 96 96", // F D -3 C:1
    "16 32 32 48 64 96 96", // F D -3 C
    "2 6 8 12 12 16 24 24 48 48 48", // I M -3 M
    "16 16 24 24 32 48 48", // I A -3 D
}};

} // namespace symtab_test
